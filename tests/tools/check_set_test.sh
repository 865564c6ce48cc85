#!/usr/bin/env bash
# dwindler-check --set as a player or a mod manager runs it: the file's exact bytes afterwards,
# the exit status, and every word it says. A refused value or a file that cannot be written
# changes nothing, leaves nothing behind and says one sentence on standard error, nothing else.
#   check_set_test.sh CHECKER SCHEMA [RUNNER...]   (RUNNER: how to start the checker, such as Wine)
set -euo pipefail
# The report unwrapped, so that whole sentences can be matched.
export COLUMNS=1000
checker=$1 schema=$2; shift 2
runner=("$@")
validate=$(cd "$(dirname "$0")" && pwd)/validate_report_json.sh
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

utf16le() { printf '\xFF\xFE'; printf "$1" | iconv -f ASCII -t UTF-16LE; }

# What the checker printed, without the carriage returns Windows adds to standard error.
run() {  # args...
  got=0
  "${runner[@]}" "$checker" "$@" </dev/null >out.txt 2>err.raw || got=$?
  tr -d '\r' <err.raw >err.txt
}

# One row: the file before ("-" for none), the arguments, the exit status, the file after (as
# printf text, "same" for unchanged, or a command that prints it), the first line of standard
# output ("" for none, "*" for any) and all of standard error ("" for none).
row() {  # name before want after first-line stderr -- args...
  local name=$1 before=$2 want=$3 after=$4 first=$5 stderr=$6; shift 7
  rm -rf Dwindler.ini ./*.dwindler-tmp
  [ "$before" = - ] || eval "$before" >Dwindler.ini
  cp -p Dwindler.ini before.ini 2>/dev/null || rm -f before.ini
  run "$@"
  [ "$got" = "$want" ] || fail "$name: exit $got, want $want"
  if [ "$after" = same ]; then
    if [ -e before.ini ]; then cmp -s before.ini Dwindler.ini || fail "$name: the file changed"
    else [ ! -e Dwindler.ini ] || fail "$name: a file was made"; fi
  else
    eval "$after" >want.ini
    cmp -s want.ini Dwindler.ini || { fail "$name: the file's bytes"; od -c Dwindler.ini | head -20; }
  fi
  [ "$first" = '*' ] || [ "$(head -n 1 out.txt)" = "$first" ] ||
    fail "$name: first line $(head -n 1 out.txt)"
  [ "$(cat err.txt)" = "$stderr" ] || fail "$name: standard error: $(cat err.txt)"
  [ -z "$stderr" ] || [ ! -s out.txt ] || fail "$name: a refusal also printed a report"
  local left
  left=$(ls | grep -v -x -e Dwindler.ini -e before.ini -e out.txt -e err.raw -e err.txt -e want.ini || true)
  [ -z "$left" ] || fail "$name: left behind: $left"
}

plain='[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale = "0.8"\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n'
nothing='Nothing was written.'
row comment "printf '$plain'" 0 \
  "printf '[SETTINGS]\r\n; on\r\nEnabled=false\r\nPedScaleMale = \"0.6\"\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=2 ; beasts\r\nPlayerScale=1.0\r\n'" \
  'Wrote Dwindler.ini: PedScaleMale=0.6, PedScaleAnimals=2, Enabled=false.' '' \
  -- --set PedScaleMale=0.6 --set pedscaleanimals=2.0 --set Enabled=false Dwindler.ini
row utf16 "utf16le '$plain'" 0 \
  "utf16le '[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale = \"0.8\"\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.25\r\n'" \
  'Wrote Dwindler.ini: PlayerScale=1.25.' '' -- --set PlayerScale=1.25 Dwindler.ini
row bom "printf '\xEF\xBB\xBF$plain'" 0 \
  "printf '[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale = \"0.8\"\r\nPedScaleFemale=0.25\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n'" \
  'Wrote Dwindler.ini: PedScaleFemale=0.25.' '' -- --set PedScaleFemale=0.25 Dwindler.ini
grep -qx '  - Removed the UTF-8 byte-order mark at the start of the file: Windows reads it as part of the first line, which hid the \[SETTINGS\] header.' out.txt ||
  fail "bom: the removal is not named"
row missing - 0 \
  "printf '[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.5\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=0.5\r\nPlayerScale=0.75\r\n'" \
  'Created Dwindler.ini with every key: PlayerScale=0.75, and for the others the values the plug-in used without it.' '' \
  -- --set PlayerScale=0.75
row unchanged "printf '$plain'" 0 same 'Dwindler.ini already holds PedScaleMale=0.8: nothing was changed.' '' \
  -- --set PedScaleMale=0.80 Dwindler.ini

# Values the plug-in would not read as typed, and keys it does not know.
fallback='this alone makes the plug-in use the fallback set (Enabled=TRUE, PedScaleMale=0.5, PedScaleFemale=0.5, PedScaleAnimals=0.5, PlayerScale=1), whatever Enabled says.'
row comma "printf '$plain'" 2 same '' \
  "dwindler-check: PedScaleMale is \"0,8\": the decimal comma ends the number, so it reads as 0. Use a period, as in 0.8. $nothing" \
  -- --set PedScaleMale=0,8 Dwindler.ini
row trailing "printf '$plain'" 2 same '' \
  "dwindler-check: PedScaleMale is \"0.8x\": the text after the number is ignored, so it reads as 0.8. $nothing" \
  -- --set PedScaleMale=0.8x Dwindler.ini
row huge "printf '$plain'" 2 same '' \
  "dwindler-check: PedScaleMale is \"1e39\", which is too large for a 32-bit float: $fallback $nothing" \
  -- --set PedScaleMale=1e39 Dwindler.ini
row empty "printf '$plain'" 2 same '' \
  "dwindler-check: PedScaleMale is empty: $fallback $nothing" -- --set PedScaleMale= Dwindler.ini
row yes "printf '$plain'" 2 same '' \
  "dwindler-check: Enabled cannot be \"yes\": the plug-in is on only when Enabled is exactly TRUE or true, and any other text switches it off. Write TRUE, true, FALSE or false. $nothing" \
  -- --set Enabled=yes Dwindler.ini
row unknown "printf '$plain'" 2 same '' \
  "dwindler-check: There is no key \"Size\" in the settings file: the keys are Enabled, PedScaleMale, PedScaleFemale, PedScaleAnimals and PlayerScale. $nothing" \
  -- --set Size=1 Dwindler.ini
row refusedBeforeAny "printf '$plain'" 2 same '' \
  "dwindler-check: PedScaleMale is \"0,8\": the decimal comma ends the number, so it reads as 0. Use a period, as in 0.8. $nothing" \
  -- --set PlayerScale=2 --set PedScaleMale=0,8 Dwindler.ini
row readOnly "printf '$plain'; chmod 444 Dwindler.ini" 2 same '' \
  'dwindler-check: Dwindler.ini is read-only, so nothing was changed. Clear its Read-only box (right-click the file, Properties) and try again.' \
  -- --set PedScaleMale=0.6 Dwindler.ini
row noValue "printf '$plain'" 2 same '' \
  'usage: dwindler-check [--lang TAG] [--json] [--watch] [--set KEY=VALUE ...] [--fix [--yes]] [FILE]
       dwindler-check [--lang TAG] --find [--json]
       dwindler-check [--lang TAG] --install FOLDER | --remove FOLDER | --support' -- --set

# A refusal is wrapped at words like the report: 100 columns where the output is no console.
COLUMNS= row wrapped "printf '$plain'" 2 same '' \
  "dwindler-check: Enabled cannot be \"yes\": the plug-in is on only when Enabled is exactly TRUE or
  true, and any other text switches it off. Write TRUE, true, FALSE or false. $nothing" \
  -- --set Enabled=yes Dwindler.ini

# JSON: the edit is part of the report, which the schema describes.
row json "printf '$plain'" 0 \
  "printf '[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale = \"0.6\"\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n'" \
  '*' '' -- --json --set PedScaleMale=0.6 Dwindler.ini
jq -e '.edit == {"created":false,"changed":true,"set":["PedScaleMale=0.6"],"repairs":[]} and .values.pedScaleMale.bits == "0x3F19999A"' out.txt >/dev/null ||
  fail "json: the edit or the value"
"$validate" "$schema" out.txt || fail "json: breaks the schema"
# Two keys: each in the edit's list, in the order given.
row jsonTwo "printf '$plain'" 0 \
  "printf '[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale = \"0.6\"\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=2\r\n'" \
  '*' '' -- --json --set PedScaleMale=0.6 --set PlayerScale=2 Dwindler.ini
jq -e '.edit.set == ["PedScaleMale=0.6","PlayerScale=2"]' out.txt >/dev/null ||
  fail "jsonTwo: the edit's list: $(jq -c .edit out.txt 2>&1)"
"$validate" "$schema" out.txt || fail "jsonTwo: breaks the schema"

echo "$failures failures"
[ "$failures" -eq 0 ]
