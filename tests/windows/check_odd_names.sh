#!/usr/bin/env bash
# The shipped checker in a game folder that also holds files whose names are not ASCII: "café",
# and the bytes Linux would hold for a name with a lone surrogate (which Wine shows as U+FFFD;
# it makes no name with a lone surrogate itself). It must finish its report, with its usual exit
# status, and say nothing went wrong. A FILE named outside ASCII is named by its characters, and
# is the file read and written.
set -euo pipefail
checker=$1
wine_run=$(dirname "$0")/../../scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=0.6\r\nPlayerScale=1.2\r\n' >Dwindler.ini
touch RDR2.exe ScriptHookRDR2.dll dinput8.dll Dwindler.asi "café.txt" \
  "$(printf 'odd\xed\xa0\x80name.ini')" "$(printf 'Dwindler\xff.asi')"
status=0
"$wine_run" "$checker" </dev/null >out.txt 2>err.txt || status=$?
tr -d '\r' <out.txt
cat err.txt
failures=0
[ "$status" -eq 0 ] || { echo "FAIL exit status $status, not 0"; failures=$((failures + 1)); }
grep -q '^No problems found\.$' <(tr -d '\r' <out.txt) || { echo "FAIL the report did not finish"; failures=$((failures + 1)); }
! grep -q 'went wrong' err.txt || { echo "FAIL it reported an unexpected error"; failures=$((failures + 1)); }
# A FILE that is not there, named with a letter outside ASCII: the checker gets the name in the
# code page Wine takes for a C locale (1252), and its sentence gives the letter, not its byte.
status=0
LC_ALL=C.UTF-8 "$wine_run" "$checker" "Rä.ini" </dev/null >out.txt 2>err.txt || status=$?
said=$(tr -d '\r' <err.txt)
if [ "$status" -ne 2 ] || [ -s out.txt ] ||
  [ "$said" != "dwindler-check: cannot read Rä.ini: there is no such file" ]; then
  echo "FAIL a missing FILE outside ASCII: exit $status"; cat out.txt; echo "$said"
  failures=$((failures + 1))
fi
# Letters whose byte in the code page is not the Latin-1 letter of that number: € is 0x80 in
# 1252, U+0080 in Latin-1. Beside R€.ini lies R<U+0080>.ini, the file that name would be taken
# for byte by byte, which the checker must neither read nor write.
latin1=$(printf 'R\xc2\x80.ini')
printf '[SETTINGS]\r\nPedScaleMale=0.5\r\n' >"$latin1"
# --set on an existing R€.ini writes R€.ini, the file the report then reads.
printf '[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=0.6\r\nPlayerScale=1.2\r\n' >"R€.ini"
status=0
LC_ALL=C.UTF-8 "$wine_run" "$checker" --set PedScaleMale=0.9 "R€.ini" </dev/null >out.txt 2>err.txt || status=$?
cat >want.txt <<'EOF'
Wrote R€.ini: PedScaleMale=0.9.
Settings file: R€.ini
The plug-in uses the values in the file.
  Enabled          on            not in the file
  PedScaleMale     0.9           read "0.9"
  PedScaleFemale   0.7           read "0.7"
  PedScaleAnimals  0.6           read "0.6"
  PlayerScale      1.2           read "1.2"
No problems found.
EOF
printf '[SETTINGS]\r\nPedScaleMale=0.9\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=0.6\r\nPlayerScale=1.2\r\n' >want.ini
printf '[SETTINGS]\r\nPedScaleMale=0.5\r\n' >want-latin1.ini
if [ "$status" -ne 0 ] || [ -s err.txt ] || ! tr -d '\r' <out.txt | cmp -s want.txt - ||
  ! cmp -s want.ini "R€.ini" || ! cmp -s want-latin1.ini "$latin1"; then
  echo "FAIL --set on R€.ini: exit $status"; tr -d '\r' <out.txt; cat err.txt
  od -c "R€.ini"; od -c "$latin1"
  failures=$((failures + 1))
fi
# A missing R€.ini is not there, though R<U+0080>.ini is.
rm "R€.ini"
status=0
LC_ALL=C.UTF-8 "$wine_run" "$checker" "R€.ini" </dev/null >out.txt 2>err.txt || status=$?
said=$(tr -d '\r' <err.txt)
if [ "$status" -ne 2 ] || [ -s out.txt ] ||
  [ "$said" != "dwindler-check: cannot read R€.ini: there is no such file" ]; then
  echo "FAIL a missing R€.ini: exit $status"; tr -d '\r' <out.txt; echo "$said"
  failures=$((failures + 1))
fi
echo "$failures failures"
[ "$failures" -eq 0 ]
