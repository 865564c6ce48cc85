#!/usr/bin/env bash
# Runs the native checker and the Windows one (under Wine) on every corpus file, as Dwindler.ini
# in the current folder, in text and JSON form: output bytes and exit status must be the same.
# Files on which Wine's own lookup differs from Windows are skipped (see the differences list).
# Every JSON report the Windows checker prints is also validated against the report's schema.
# Only the Windows checker looks into the running game (none runs here): that section of a report
# on the current folder ("Running game:", the JSON's "game" member) is left out of the comparison.
set -euo pipefail
native=$1 windows=$2 corpus=$3 known=$4 schema=$5
validate=$(cd "$(dirname "$0")/../tools" && pwd)/validate_report_json.sh
wine_run=$(dirname "$0")/../../scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/json"
cd "$work/run"

without_game() {
  sed -E '/^Running game:$/{N;s/^Running game:\n  - RDR2\.exe is not running\.$//;/^$/d}' |
    sed -E 's/,"game":\{"checked":(true|false),"running":false,"processes":\[\]\}//'
}

failures=0 compared=0
run_both() {  # label, then checker arguments
  local label=$1; shift
  local native_status=0 windows_status=0
  "$native" "$@" >"$work/native.raw" || native_status=$?
  without_game <"$work/native.raw" >"$work/native.out"
  "$wine_run" "$windows" "$@" >"$work/windows.raw" || windows_status=$?
  without_game <"$work/windows.raw" >"$work/windows.out"
  compared=$((compared + 1))
  if [[ " $* " == *" --json "* ]]; then cp "$work/windows.raw" "$work/json/$compared.json"; fi
  if [ "$native_status" != "$windows_status" ] || ! cmp -s "$work/native.out" "$work/windows.out"; then
    echo "FAIL $label: exit $native_status (native) vs $windows_status (Windows)"
    diff "$work/native.out" "$work/windows.out" | cut -c1-200 | head -n 20 || true
    failures=$((failures + 1))
  fi
}

rm -f Dwindler.ini
run_both "no file"
run_both "no file, --json" --json
for file in "$corpus"/*.ini; do
  name=$(basename "$file")
  if awk -v f="$name" '$1 == f {found = 1} END {exit !found}' "$known"; then continue; fi
  cp "$file" Dwindler.ini
  run_both "$name"
  run_both "$name --json" --json
done
run_both "named file" "Dwindler.ini"
# FILE named with a letter outside ASCII, in the code page Wine takes for a C locale (1252): the
# name the Windows checker gets in that code page is shown by the same characters as the native
# one's, in the text and in the JSON.
cp Dwindler.ini "Ré.ini"
LC_ALL=C.UTF-8 run_both "named outside ASCII" "Ré.ini"
LC_ALL=C.UTF-8 run_both "named outside ASCII, --json" --json "Ré.ini"
# Letters whose byte in the code page is not the Latin-1 letter of that number: € and Š, 0x80
# and 0x8A in 1252, and Ł, 0xA3 in the 1250 of a Polish Windows (Wine's for pl_PL.UTF-8), the
# first letter of a player's folder. The file the name gives is checked, and --fix lists its
# repairs (without a console and --yes, it changes nothing) and names it by its characters.
cp Dwindler.ini "R€.ini"
LC_ALL=C.UTF-8 run_both "named with € (1252's 0x80)" "R€.ini"
printf '[SETTINGS]\r\nPedScaleMale=0,7\r\n' >"Š.ini"
LC_ALL=C.UTF-8 run_both "--fix, named with Š (1252's 0x8A)" --fix "Š.ini"
mkdir Łukasz
cp Dwindler.ini Łukasz/Dwindler.ini
LC_ALL=pl_PL.UTF-8 run_both "in a folder named with Ł (1250's 0xA3)" "Łukasz/Dwindler.ini"
echo "$compared runs compared, $failures differ"
"$validate" "$schema" "$work"/json/*.json || { echo "FAIL a JSON report breaks the schema"; failures=$((failures + 1)); }
echo "$(ls "$work/json" | wc -l) JSON reports of the Windows checker valid against the schema"
[ "$failures" -eq 0 ]
