#!/bin/sh
# Does a line feed at the bottom row fill the row it scrolls in with the current background?
# The bottom row is written in black on white and not erased, so it is white only under its
# text; the two rows below it come in by line feeds, and the last row by a line that wraps.
columns=$(stty size | cut -d' ' -f2)
printf '\033[0m\033[H\033[2J'
printf 'scroll: ESC[30;107m at the bottom row, then line feeds, then a wrap'
printf '\033[999;1H\033[30;107m'
printf 'the bottom row before the scroll (written, not erased)\n'
printf 'scrolled in by a line feed\n'
printf 'scrolled in by a line feed, then wraps: '
i=41
while [ "$i" -lt "$((columns + 8))" ]; do printf x; i=$((i + 1)); done
printf '\033[0m'
exec sleep 3600
