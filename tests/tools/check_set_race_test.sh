#!/usr/bin/env bash
# While dwindler-check --set writes Dwindler.ini again and again, a reader that reads it in a
# loop as the plug-in does never sees the fallback set: it finds the old file or the new one,
# never one half-written.
#   check_set_race_test.sh CHECKER READER EXAMPLE_INI SECONDS [RUNNER...]
set -euo pipefail
checker=$1 reader=$2 example=$3 seconds=$4; shift 4
runner=("$@")
work=$(mktemp -d)
reader_pid=
trap '[ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
cp "$example" Dwindler.ini

"${runner[@]}" "$reader" "$seconds" >reader.txt 2>&1 &
reader_pid=$!
writes=0 failures=0
end=$((SECONDS + seconds - 1))
values=(0.25 0.5 0.75 1 1.5 2)
while [ "$SECONDS" -lt "$end" ]; do
  value=${values[$((writes % ${#values[@]}))]}
  if ! "${runner[@]}" "$checker" --set "PedScaleMale=$value" --set "PlayerScale=$value" \
      Dwindler.ini </dev/null >out.txt 2>&1; then
    echo "FAIL write $writes:"; cat out.txt; failures=$((failures + 1))
  fi
  writes=$((writes + 1))
done
wait "$reader_pid" || { echo "FAIL the reader saw the fallback set"; failures=$((failures + 1)); }
reader_pid=
echo "$writes writes; reader: $(tr -d '\r' <reader.txt)"
left=$(ls | grep -v -x -e Dwindler.ini -e reader.txt -e out.txt || true)
[ -z "$left" ] || { echo "FAIL left behind: $left"; failures=$((failures + 1)); }
[ "$writes" -ge 2 ] || { echo "FAIL too few writes"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
