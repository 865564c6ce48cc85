#!/usr/bin/env bash
# dwindler-check --fix as a player and a mod manager run it: the list of changes, the question on
# a console (default No), nothing changed without a console or an answer, and the file's exact
# bytes after --fix --yes; the JSON report's repairs against the schema.
#   check_fix_test.sh CHECKER SCHEMA [RUNNER...]   (RUNNER: how to start the checker, such as Wine)
set -euo pipefail
export COLUMNS=1000  # the report unwrapped, so that whole lines can be matched
checker=$1 schema=$2; shift 2
runner=("$@")
validate=$(cd "$(dirname "$0")" && pwd)/validate_report_json.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

utf16le() { printf '\xFF\xFE'; printf "$1" | iconv -f UTF-8 -t UTF-16LE; }

run() {  # args... (no console: standard input is /dev/null)
  got=0
  "${runner[@]}" "$checker" "$@" </dev/null >out.raw 2>err.raw || got=$?
  tr -d '\r' <out.raw >out.txt
  tr -d '\r' <err.raw >err.txt
}

has() {  # name line: standard output holds exactly this line
  grep -qxF -- "$2" out.txt || { fail "$1: no line: $2"; sed 's/^/    | /' out.txt | head -40; }
}
hasNot() { ! grep -qF -- "$2" out.txt || fail "$1: said: $2"; }
bytesAre() {  # name printf-text
  printf "$2" >want.ini
  cmp -s want.ini Dwindler.ini || { fail "$1: the file's bytes"; od -c Dwindler.ini | head -20; }
}

mistakes='[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale=0,7\r\nPedScaleAnimals=1000\r\nPlayerScale=big\r\n'
repaired='[SETTINGS]\r\n; on\r\nEnabled=TRUE\r\nPedScaleMale=0.7\r\nPedScaleAnimals=1000\r\nPlayerScale=big\r\nPedScaleFemale=0.5\r\n'
listing=(
  'Repairs that make Dwindler.ini read as you meant it:'
  '  - line 2: Enabled=TRUE ; on → ; on'
  '                                Enabled=TRUE'
  "    A comment on Enabled's line switches the plug-in off: the comment goes on its own line above."
  '  - line 3: PedScaleMale=0,7 → PedScaleMale=0.7'
  '    PedScaleMale has a decimal comma: the plug-in reads only the digits before it.'
  '  - line 5: PlayerScale=big → PlayerScale=1.0'
  '    The plug-in cannot read PlayerScale, so it ignores the whole file: choose the size the game uses now or the normal size.'
  '    This one is your choice. To make it, run one of:'
  '      dwindler-check --set PlayerScale=1.0'
  '  - line 6: add PedScaleFemale=0.5'
  '    PedScaleFemale is missing, so the plug-in ignores the whole file: it is added with the size the game uses now.'
)
listed() {  # name: the whole list, in order, right at the start
  printf '%s\n' "${listing[@]}" >want.txt
  head -n "${#listing[@]}" out.txt | cmp -s want.txt - ||
    { fail "$1: the list"; diff want.txt <(head -n "${#listing[@]}" out.txt) | head -20; }
}

# Without a console and without --yes: the list, one sentence, and nothing changed.
printf "$mistakes" >Dwindler.ini
run --fix Dwindler.ini
[ "$got" = 1 ] || fail "no console: exit $got, want 1 (the file still falls back)"
listed "no console"
has "no console" 'Nothing was changed. To make these changes, run dwindler-check --fix --yes.'
hasNot "no console" 'Make these changes?'
bytesAre "no console" "$mistakes"
[ ! -s err.txt ] || fail "no console: standard error: $(cat err.txt)"

# --yes: the certain repairs, without a question; the choice stays the player's.
run --fix --yes Dwindler.ini
[ "$got" = 1 ] || fail "yes: exit $got, want 1 (PlayerScale=big is the player's choice)"
listed "yes"
has "yes" 'Made the changes in Dwindler.ini.'
hasNot "yes" 'Make these changes?'
bytesAre "yes" "$repaired"
# The choice settled with the command the list gave: the file then reads as meant.
run --set PlayerScale=1.0 Dwindler.ini
[ "$got" = 0 ] || fail "the choice's --set: exit $got"
has "the choice's --set" '  PedScaleMale     0.7           read "0.7"'
has "the choice's --set" '  PedScaleFemale   0.5           read "0.5"'
has "the choice's --set" '  PedScaleAnimals  1000          read "1000"'
run --fix Dwindler.ini
[ "$got" = 0 ] || fail "repaired: exit $got"
has "repaired" 'Nothing to repair in Dwindler.ini.'

# The same in UTF-16 LE, as Notepad saves "Unicode": its encoding and line ends stay.
utf16le "$mistakes" >Dwindler.ini
run --fix --yes Dwindler.ini
utf16le "$repaired" >want.ini
cmp -s want.ini Dwindler.ini || { fail "utf16: the file's bytes"; od -c Dwindler.ini | head; }

# A repaired line is written back in the file's encoding: with a character beyond the first
# 65,536 (a pair of UTF-16 units), and in an ANSI file with Windows-1252 letters and bytes it
# gives no character. Every other byte stays.
utf16le "; 😀 sizes\r\n${mistakes/0,7/0,7 ; 😀 men}" >Dwindler.ini
run --fix --yes Dwindler.ini
utf16le "; 😀 sizes\r\n${repaired/0.7/0.7 ; 😀 men}" >want.ini
cmp -s want.ini Dwindler.ini || { fail "utf16 pair: the file's bytes"; od -c Dwindler.ini | head; }
ansi='; sizes \x80 \x81 \x8d \x9f caf\xe9\r\n[SETTINGS]\r\nPedScaleMale=0,7 ; \x80 \x81 \x8d \x9f caf\xe9\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=1\r\nPlayerScale=1\r\n'
printf "$ansi" >Dwindler.ini
run --fix --yes Dwindler.ini
[ "$got" = 0 ] || fail "ansi: exit $got"
bytesAre "ansi" "${ansi/0,7/0.7}"

# A file with no key and no header (only a comment): the section goes at its end, with the four
# sizes the game uses now.
printf '; my sizes\r\n' >Dwindler.ini
run --fix --yes Dwindler.ini
[ "$got" = 0 ] || fail "no section: exit $got"
bytesAre "no section" '; my sizes\r\n[SETTINGS]\r\nPedScaleMale=0.5\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=0.5\r\nPlayerScale=1.0\r\n'
# The whole output: the new section said as added at the end (not "above the keys": there are
# none), each key it gets, then the report.
missing='is missing, so the plug-in ignores the whole file: it is added with the size the game uses now.'
printf '%s\n' 'Repairs that make Dwindler.ini read as you meant it:' \
  '  - line 2: add [SETTINGS]' \
  '    The file has no [SETTINGS] section, so the plug-in reads nothing from it: the section is added at the end.' \
  '  - line 3: add PedScaleMale=0.5' "    PedScaleMale $missing" \
  '  - line 4: add PedScaleFemale=0.5' "    PedScaleFemale $missing" \
  '  - line 5: add PedScaleAnimals=0.5' "    PedScaleAnimals $missing" \
  '  - line 6: add PlayerScale=1.0' "    PlayerScale $missing" \
  'Made the changes in Dwindler.ini.' '' 'Settings file: Dwindler.ini' \
  'The plug-in uses the values in the file.' \
  '  Enabled          on            not in the file' \
  '  PedScaleMale     0.5           read "0.5"' \
  '  PedScaleFemale   0.5           read "0.5"' \
  '  PedScaleAnimals  0.5           read "0.5"' \
  '  PlayerScale      1             read "1.0"' \
  'No problems found.' >want.txt
cmp -s want.txt out.txt || { fail "no section: the output"; diff want.txt out.txt; }
[ ! -s err.txt ] || fail "no section: said on standard error: $(cat err.txt)"

# A choice of two, each with its command; nothing certain, so nothing to ask.
printf '[SETTINGS]\nPedScaleMale=80%%\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n' >Dwindler.ini
cp Dwindler.ini before.ini
run --fix --yes Dwindler.ini
# Each command alone on its line, so that one copied takes nothing else along.
listing=(
  'Repairs that make Dwindler.ini read as you meant it:'
  '  - line 2: PedScaleMale=80% → PedScaleMale=0.8'
  '    The plug-in ignores a percent sign: PedScaleMale=80% reads as 80, eighty times the normal size.'
  '    This one is your choice. To make it, run one of:'
  '      dwindler-check --set PedScaleMale=0.8'
  '      dwindler-check --set PedScaleMale=80'
  'Nothing was changed: the choices are yours to make.'
)
listed "percent"
cmp -s before.ini Dwindler.ini || fail "percent: the file changed"

# A choice that the certain repairs would settle by its letter: while PedScaleFemale is misspelt
# the plug-in uses its fallback set (PlayerScale 1); with the key repaired it would read
# PlayerScale=80% as 80. Nothing changes until the player chooses; once chosen, --fix repairs.
exposed='[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemal=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=80%%\r\n'
printf "$exposed" >Dwindler.ini
cp Dwindler.ini before.ini
run --fix --yes Dwindler.ini
[ "$got" = 1 ] || fail "exposed choice: exit $got, want 1 (the file still falls back)"
listing=(
  'Repairs that make Dwindler.ini read as you meant it:'
  '  - line 3: PedScaleFemal=0.7 → PedScaleFemale=0.7'
  '    The plug-in does not know the key PedScaleFemal: it reads PedScaleFemale.'
  '  - line 5: PlayerScale=80% → PlayerScale=0.8'
  '    The plug-in ignores a percent sign: PlayerScale=80% reads as 80, eighty times the normal size.'
  '    This one is your choice. To make it, run one of:'
  '      dwindler-check --set PlayerScale=0.8'
  '      dwindler-check --set PlayerScale=80'
  'Nothing was changed: with these repairs the plug-in would read PlayerScale=80, a size you have not chosen. Make that choice first with one of the commands above, then run dwindler-check --fix again.'
  ''
  'Settings file: Dwindler.ini'
  'The plug-in uses the fallback set.'
)
listed "exposed choice"
hasNot "exposed choice" 'Made the changes in Dwindler.ini.'
cmp -s before.ini Dwindler.ini || fail "exposed choice: the file changed"
# A mod manager's --fix --yes --json: the report alone, no edit made, the file as it was.
run --fix --yes --json Dwindler.ini
python3 -c 'import json, sys; r = json.load(open("out.txt")); sys.exit("edit" in r)' ||
  fail "exposed choice, json: not a report without an edit: $(head -c 300 out.txt)"
cmp -s before.ini Dwindler.ini || fail "exposed choice, json: the file changed"
# The first command listed: the percent sign goes with the number, and the missing size is
# added at the size the game uses now, so that the file is read and PlayerScale is 0.8.
run --set PlayerScale=0.8 Dwindler.ini
[ "$got" = 0 ] || fail "exposed choice, chosen: exit $got"
has "exposed choice, chosen" '  PlayerScale      0.8           read "0.8"'
bytesAre "exposed choice, chosen" '[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemal=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=0.8\r\nPedScaleFemale=0.5\r\n'
# The same choice in a file the plug-in reads already (PlayerScale is 80 now): the certain
# repair changes no size the game uses, and is made.
printf '[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0,7\r\nPedScaleAnimals=1.5\r\nPlayerScale=80%%\r\n' >Dwindler.ini
run --fix --yes Dwindler.ini
has "choice read already" 'Made the changes in Dwindler.ini.'
bytesAre "choice read already" '[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=80%%\r\n'

# A key given twice to the same effect: the second line goes, said as a removal, with its text.
printf '[SETTINGS]\nPedScaleMale=0.8\nPedScaleMale=0.80 ; again\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n' >Dwindler.ini
run --fix --yes Dwindler.ini
[ "$got" = 0 ] || fail "twice: exit $got"
printf '%s\n' 'Repairs that make Dwindler.ini read as you meant it:' \
  '  - line 3: remove PedScaleMale=0.80 ; again' \
  '    PedScaleMale is given twice, and the plug-in reads only the first: keep one.' \
  'Made the changes in Dwindler.ini.' >want.txt
head -4 out.txt | cmp -s want.txt - || { fail "twice: the output"; diff want.txt <(head -4 out.txt); }
bytesAre "twice" '[SETTINGS]\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n'

# A tab in a listed line shows as one space, and a control character as "?", so that the list's
# columns hold and no byte reaches the console as a command; the file keeps both.
tabbed='[SETTINGS]\nPedScaleMale=\t0,7 ; men\x1b\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n'
printf "$tabbed" >Dwindler.ini
run --fix --yes Dwindler.ini
[ "$got" = 0 ] || fail "tab and control: exit $got"
listing=(
  'Repairs that make Dwindler.ini read as you meant it:'
  '  - line 2: PedScaleMale= 0,7 ; men? → PedScaleMale= 0.7 ; men?'
  '    PedScaleMale has a decimal comma: the plug-in reads only the digits before it.'
  'Made the changes in Dwindler.ini.'
)
listed "tab and control"
bytesAre "tab and control" "${tabbed/0,7/0.7}"

# A character beyond the first 65,536 in a moved comment (𠮷, as in a Japanese name) takes the
# two columns it shows in: the key's line under it still starts under the new text.
printf '[SETTINGS]\nEnabled=TRUE ; 𠮷野\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n' >Dwindler.ini
run --fix Dwindler.ini
listing=(
  'Repairs that make Dwindler.ini read as you meant it:'
  '  - line 2: Enabled=TRUE ; 𠮷野 → ; 𠮷野'
  '                                  Enabled=TRUE'
  "    A comment on Enabled's line switches the plug-in off: the comment goes on its own line above."
)
listed "wide comment"

# A file this program may not write (made immutable, which even root cannot write): exit 2, the
# one sentence, and not a byte changed. Natively only: the sentence names the folder as the
# system it runs on writes it.
printf "$mistakes" >Dwindler.ini
cp Dwindler.ini before.ini
if [ ${#runner[@]} = 0 ] && chattr +i Dwindler.ini 2>/dev/null; then
  trap 'chattr -i "$work/Dwindler.ini"; rm -rf "$work"' EXIT
  run --fix --yes Dwindler.ini
  chattr -i Dwindler.ini
  [ "$got" = 2 ] || fail "protected: exit $got, want 2"
  [ "$(cat err.txt)" = "dwindler-check: Dwindler.ini could not be written, so nothing was changed: this program may not write in $PWD. Windows protects folders such as C:\\Program Files, and writing there needs the rights it asks for when you choose Run as administrator; or move the game to a folder of your own." ] ||
    fail "protected: said $(cat err.txt)"
  hasNot "protected" 'Made the changes in Dwindler.ini.'
  cmp -s before.ini Dwindler.ini || fail "protected: the file changed"
fi

# --yes alone is a usage error.
run --yes Dwindler.ini
[ "$got" = 2 ] || fail "yes alone: exit $got, want 2"
[ ! -s out.txt ] || fail "yes alone: printed a report"

# JSON: the repairs, valid against the schema; --fix --yes --json names what it changed.
printf "$mistakes" >Dwindler.ini
run --json Dwindler.ini
cp out.txt report.json
run --fix --yes --json Dwindler.ini
cp out.txt fixed.json
bytesAre "json" "$repaired"
bash "$validate" "$schema" report.json fixed.json || fail "json: not valid against the schema"
python3 - report.json fixed.json <<'PY' || fail "json: repairs"
import json, sys
report = json.load(open(sys.argv[1]))
fixed = json.load(open(sys.argv[2]))
want = [
    {"code": "fix-enabled-comment", "line": 2, "before": "Enabled=TRUE ; on", "after": "; on\nEnabled=TRUE", "certain": True},
    {"code": "fix-decimal-comma", "line": 3, "before": "PedScaleMale=0,7", "after": "PedScaleMale=0.7", "certain": True},
    {"code": "fix-unreadable-scale", "line": 5, "before": "PlayerScale=big", "after": "PlayerScale=1.0", "certain": False},
    {"code": "fix-missing-scale", "line": 6, "before": "", "after": "PedScaleFemale=0.5", "certain": True},
]
assert report["repairs"] == want, report["repairs"]
# Once fixed, only the choice is left, on its new line.
assert fixed["repairs"] == [dict(want[2], line=6)], fixed["repairs"]
assert fixed["edit"]["repairs"] == [
    "line 2: Enabled=TRUE ; on \u2192 ; on\nEnabled=TRUE",
    "line 3: PedScaleMale=0,7 \u2192 PedScaleMale=0.7",
    "line 6: add PedScaleFemale=0.5"], fixed["edit"]["repairs"]
PY

# A byte-order mark before [SETTINGS]: one verdict for the system the checker runs on. Windows'
# lookup reads the mark as part of the first line (the fallback set); Wine's skips it. Natively
# the checker reads as Windows does; under a runner it runs in Wine.
printf '\xEF\xBB\xBF[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1\r\n' >Dwindler.ini
run --json Dwindler.ini
cp out.txt mark.json
bash "$validate" "$schema" mark.json || fail "mark: not valid against the schema"
under_wine=$([ ${#runner[@]} -gt 0 ] && echo 1 || echo 0)
python3 - mark.json "$under_wine" <<'PY' || fail "mark: the verdict"
import json, sys
report = json.load(open(sys.argv[1]))
codes = [f["code"] for f in report["diagnosis"]]
if sys.argv[2] == "1":
    assert report["source"] == "file", report["source"]
    assert codes == ["settings-mark-skipped"], codes
else:
    assert report["source"] == "fallback", report["source"]
    assert codes == ["settings-byte-order-mark"], codes
assert [r["code"] for r in report["repairs"]] == ["fix-byte-order-mark"], report["repairs"]
PY
run Dwindler.ini
if [ "$under_wine" = 1 ]; then
  has "mark" 'The plug-in uses the values in the file.'
  hasNot "mark" 'fallback'
else
  has "mark" 'The plug-in uses the fallback set.'
  hasNot "mark" 'Wine'
fi

# The same in a folder this program may not write in (made immutable): exit 2, the one sentence,
# and Dwindler.ini.txt left as it was.
rm -f Dwindler.ini
printf '[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=1\r\nPlayerScale=1\r\n' >Dwindler.ini.txt
cp Dwindler.ini.txt before.ini
if [ ${#runner[@]} = 0 ] && chattr +i . 2>/dev/null; then
  trap 'chattr -i "$work"; rm -rf "$work"' EXIT
  run --fix --yes
  chattr -i .
  [ "$got" = 2 ] || fail "notepad, protected: exit $got, want 2"
  [ "$(cat err.txt)" = "dwindler-check: Dwindler.ini could not be written, so nothing was changed: this program may not write in $PWD. Windows protects folders such as C:\\Program Files, and writing there needs the rights it asks for when you choose Run as administrator; or move the game to a folder of your own." ] ||
    fail "notepad, protected: said $(cat err.txt)"
  [ ! -e Dwindler.ini ] && cmp -s before.ini Dwindler.ini.txt || fail "notepad, protected: the folder changed"
fi

# Notepad's Dwindler.ini.txt in the current folder: renamed, and its mistakes repaired.
rm -f Dwindler.ini
printf "$mistakes" >Dwindler.ini.txt
run --fix --yes
has "notepad" '  - Dwindler.ini.txt → Dwindler.ini'
[ ! -e Dwindler.ini.txt ] || fail "notepad: Dwindler.ini.txt is still there"
bytesAre "notepad" "$repaired"

# One too large to repair (over 1 MiB): renamed with every byte as it was, its lines untouched.
rm -f Dwindler.ini
{ printf '[SETTINGS]\r\nPedScaleMale=0,8\r\n;'; head -c 1100000 /dev/zero | tr '\0' x; printf '\r\n'; } >Dwindler.ini.txt
cp Dwindler.ini.txt large.ini
run --fix --yes
has "large" '  - Dwindler.ini.txt → Dwindler.ini'
has "large" 'Made the changes in Dwindler.ini.'
[ ! -e Dwindler.ini.txt ] && cmp -s large.ini Dwindler.ini || fail "large: not moved as it was"
rm large.ini

# On a console (a pseudo-terminal): one question, default No; only y changes the file.
if [ ${#runner[@]} -eq 0 ] && command -v script >/dev/null; then
  for answer in n '' y; do
    printf "$mistakes" >Dwindler.ini
    printf '%s\n' "$answer" | script -qec "'$checker' --fix Dwindler.ini" /dev/null >pty.raw || true
    tr -d '\r' <pty.raw >out.txt
    [ "$(grep -c 'Make these changes? \[y/N\]' out.txt)" = 1 ] || fail "console '$answer': asked $(grep -c 'Make these' out.txt) times"
    if [ "$answer" = y ]; then
      # The answer typed ahead is echoed before the question; the sentence follows it.
      grep -qF 'Make these changes? [y/N] Made the changes in Dwindler.ini.' out.txt ||
        fail "console y: not made"
      bytesAre "console y" "$repaired"
    else
      grep -q 'Nothing was changed\.$' out.txt || fail "console '$answer': no 'Nothing was changed.'"
      hasNot "console '$answer'" 'run dwindler-check --fix --yes'
      bytesAre "console '$answer'" "$mistakes"
    fi
  done
fi

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all rows passed"
