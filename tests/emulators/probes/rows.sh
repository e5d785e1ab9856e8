#!/bin/sh
# The panel's way of painting without an erase per row: the colours and one erase to the end
# of the screen at the top, then rows written with line feeds only, far past the screen's
# height. Rows of four kinds repeat: short ones, ones exactly as wide as the screen, ones a
# third wider that wrap, and Chinese ones that wrap, whose wide character does not fit into
# the last column of an even width and goes to the next row whole. The
# colours stay on afterwards, as they do while the program waits for an answer.
size=$(stty size)
rows=${size% *} columns=${size#* }
printf '\033[0m\033[H\033[2J\033[30;107m\033[J'
repeat() { i=0; while [ "$i" -lt "$2" ]; do printf '%s' "$1"; i=$((i + 1)); done; }
n=1
while [ "$n" -le "$((rows * 3))" ]; do
  case $((n % 4)) in
    1) printf '%03d short row\n' "$n" ;;
    2) printf '%03d' "$n"; repeat = "$((columns - 3))"; printf '\n' ;;
    3) printf '%03d' "$n"; repeat - "$((columns + columns / 3 - 3))"; printf '\n' ;;
    0) printf '%03d' "$n"; repeat 排班 "$((columns / 4 + 1))"; printf '\n' ;;
  esac
  n=$((n + 1))
done
printf 'the last row, waiting'
exec sleep 3600
