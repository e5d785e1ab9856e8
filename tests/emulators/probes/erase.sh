#!/bin/sh
# Does an erase fill the erased cells with the current background? Row 3 is the terminal's
# own colours for comparison; rows 2 and 4 are erased to their end (ESC[K), row 2 after
# text, row 4 from column 20 on; rows 6 and below are erased to the end of the screen (ESC[J).
printf '\033[0m\033[H\033[2J'
printf 'erase: ESC[30;107m, then ESC[K on rows 2 and 4, ESC[J from row 6'
printf '\033[30;107m'
printf '\033[2;1Hrow 2: text, then ESC[K\033[K'
printf '\033[4;20H\033[K'
printf '\033[6;1Hrow 6: text, then ESC[J\033[J'
printf '\033[0m\033[3;1Hrow 3: the terminal'"'"'s own colours'
printf '\033[1;1H'
exec sleep 3600
