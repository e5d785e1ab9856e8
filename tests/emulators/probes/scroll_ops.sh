#!/bin/sh
# Which ways of scrolling at the bottom row fill the row they bring in with the current
# background: a line feed, IND (ESC D), NEL (ESC E), SU (ESC[S), and a line that wraps.
# Each brings in one row in black on white, and then names itself on that row.
columns=$(stty size | cut -d' ' -f2)
printf '\033[0m\033[H\033[2J'
printf 'scroll ops: each row below came in by what it names, in ESC[30;107m'
printf '\033[999;1H\033[30;107m'
printf 'the bottom row before (not erased)'
printf '\n';        printf 'line feed'
printf '\r\033D';   printf 'IND (ESC D)'
printf '\033E';     printf 'NEL (ESC E)'
printf '\033[S\r';  printf 'SU (ESC[S)'
printf '\r\n';      printf 'CR LF, then a line that wraps: '
i=32
while [ "$i" -lt "$((columns + 8))" ]; do printf x; i=$((i + 1)); done
printf '\033[0m'
exec sleep 3600
