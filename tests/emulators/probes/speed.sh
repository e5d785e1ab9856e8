#!/bin/bash
# Times, at this terminal, cat of the worst case's text, the program writing it, and cat of the
# program's own bytes at a terminal of this size (captured first on a pseudo-terminal), in
# rounds whose order turns, and writes "kind milliseconds" lines to RESULT, then "done".
# Usage: speed.sh PAIBAN INPUT TEXT ROUNDS RESULT
paiban=$1 input=$2 text=$3 rounds=$4 result=$5
here=$(dirname "$0")/..
size=$(stty size)
bytes=$result.tty
python3 "$here/capture.py" "${size% *}" "${size#* }" "$bytes" -- "$paiban" <"$input"
: >"$result"
echo "size $size TERM $TERM bytes $(wc -c <"$bytes") text $(wc -c <"$text")" >>"$result"
kinds=(text program bytes)
for ((round = 0; round < rounds; round++)); do
  for ((k = 0; k < 3; k++)); do
    kind=${kinds[(round + k) % 3]}
    printf '\033[0m\033[H\033[2J'
    start=$(date +%s%N)
    case $kind in
      text) cat "$text" ;;
      program) "$paiban" <"$input" ;;
      bytes) cat "$bytes" ;;
    esac
    end=$(date +%s%N)
    echo "$kind $(((end - start) / 1000000))" >>"$result"
  done
done
printf '\033[0m\n'
echo done >>"$result"
exec sleep 3600
