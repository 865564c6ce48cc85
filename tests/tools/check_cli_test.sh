#!/usr/bin/env bash
# dwindler-check as a player runs it: which file it reads, its exit status and what it prints.
# Each row: the folder's Dwindler.ini (a file to copy, or one of the special forms below), the
# expected exit status, a text its output must hold ("" for none), and the arguments.
# Every JSON report it prints is validated against the report's schema.
set -euo pipefail
# The report unwrapped, so that whole sentences can be matched.
export COLUMNS=1000
check=$1 example=$2 version=$3 schema=$4
validate=$(cd "$(dirname "$0")" && pwd)/validate_report_json.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir json

printf '[SETTINGS]\nPedScaleMale=0,8\nPedScaleFemale=x\n' >other.ini
printf '[SETTINGS]\nPedScaleMale=0.8\nPedScaleFemale=\nPedScaleAnimals=x\nPlayerScale=1e39\n' >statuses.ini
printf '[SETTINGS]\nPedScaleMale=0.8 caf\xE9\n' >latin1.ini
mkdir -p sub && cp other.ini sub/
mkfifo fifo.ini

# Lays out Dwindler.ini: "none", "example", "installed" (the example in a complete game folder),
# "scripts" (the same with a general-purpose loader, version.dll, and Dwindler.asi in scripts\),
# "notepad" (the example saved as Dwindler.ini.txt), "fifo" (a FIFO no one writes), "folder",
# "zero" (a link to /dev/zero), or a file here to copy.
settings_file() {
  rm -rf Dwindler.ini Dwindler.ini.txt RDR2.exe ScriptHookRDR2.dll dinput8.dll version.dll \
    Dwindler.asi scripts
  case "$1" in
    none) ;;
    example) cp "$example" Dwindler.ini ;;
    installed) cp "$example" Dwindler.ini && touch RDR2.exe ScriptHookRDR2.dll dinput8.dll Dwindler.asi ;;
    scripts)
      cp "$example" Dwindler.ini && touch RDR2.exe ScriptHookRDR2.dll && mkdir scripts &&
        touch scripts/Dwindler.asi && printf 'MZ\0loads *.asi from scripts\0' >version.dll ;;
    notepad) cp "$example" Dwindler.ini.txt ;;
    fifo) mkfifo Dwindler.ini ;;
    folder) mkdir Dwindler.ini ;;
    zero) ln -s /dev/zero Dwindler.ini ;;
    *) cp "$1" Dwindler.ini ;;
  esac
}

failures=0
row() {  # settings-file status must-print args...
  local file=$1 want=$2 text=$3; shift 3
  local got=0
  settings_file "$file"
  # A checker that blocks on a FIFO or reads a device for ever fails here instead of hanging.
  timeout 20 "$check" "$@" </dev/null >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != "$want" ] || ! grep -qF -- "$text" "$work/out" "$work/err"; then
    echo "FAIL [$file] dwindler-check $*: exit $got (want $want), output must hold: $text"
    cat "$work/out" "$work/err"
    failures=$((failures + 1))
  fi
  if [[ " $* " == *" --json "* && "$got" != 2 ]]; then
    cp "$work/out" "json/$((++json_outputs)).json"
  fi
}
json_outputs=0

row none    1 "There is no settings file at Dwindler.ini"
row example 0 "The plug-in uses the values in the file."
row example 0 "RDR2.exe is not here"
row example 0 '"install":{"checked":true,"game":false'  --json
row installed 0 "No problems found."
row installed 0 '"install":{"checked":true,"game":true,"scriptHost":true,"asiLoader":true,"plugin":true,"problems":[],"loaders":["dinput8.dll"],"pluginFolder":"","notes":[],"versions":{"game":null,"scriptHost":null,"loader":null,"plugin":null}}'  --json
row installed 0 '{"file":"Dwindler.ini","fileFound":true,"source":"file",'  --json
row none    1 '{"file":"Dwindler.ini","fileFound":false,"source":"fallback",'  --json
row none    1 '"PedScaleMale":{"found":true,"text":"0.8","status":"ok"}'     --json statuses.ini
row none    1 '"PedScaleFemale":{"found":true,"text":"","status":"empty"}'   --json statuses.ini
row none    1 '"PedScaleAnimals":{"found":true,"text":"x","status":"not a number"}'  --json statuses.ini
row none    1 '"PlayerScale":{"found":true,"text":"1e39","status":"out of range"}'   --json statuses.ini
row none    1 '"PlayerScale":{"found":false,"text":"","status":"missing"}'  --json latin1.ini
# A byte that is no UTF-8: \xNN where the text shows it, U+FFFD in the JSON.
row none    1 '"text":"0.8 caf\uFFFD"'                 --json latin1.ini
row none    1 'PedScaleMale     0.5           read "0.8 caf\xE9"'  latin1.ini
row scripts 0 '.asi loader: version.dll, a general-purpose loader'
row scripts 0 'Dwindler.asi is in scripts\, not in the game folder: only a general-purpose .asi loader looks there, and version.dll is one.'
row scripts 0 '"asiLoader":true,"plugin":true,"problems":[],"loaders":["version.dll"],"pluginFolder":"scripts"'  --json
row notepad 1 'Dwindler.ini is not here, but Dwindler.ini.txt is: Notepad saved it as a text file.'
row installed 0 '"install":{"checked":false}'            --json Dwindler.ini
row none    1 'PedScaleFemale is "x"'                  other.ini
row none    1 '"source":"fallback"'                    --json sub/other.ini
row none    2 "cannot read does-not-exist.ini: there is no such file"  does-not-exist.ini
row none    2 "cannot read sub: it is a folder"        sub
row none    2 "cannot read fifo.ini: it is not a regular file"         fifo.ini
row none    2 "cannot read /dev/zero: it is not a regular file"        /dev/zero
row fifo    2 "cannot read Dwindler.ini: it is not a regular file"
row zero    2 "cannot read Dwindler.ini: it is not a regular file"     --json
row folder  2 "cannot read Dwindler.ini: it is a folder"
# --fix reads the file to repair it: never one that would block the read.
row fifo    2 "cannot read Dwindler.ini: it is not a regular file"     --fix
row fifo    2 "cannot read Dwindler.ini: it is not a regular file"     --fix --yes
row none    2 "usage: dwindler-check"                  --verbose
row none    2 "dwindler-check: unknown option --verbose"  --verbose
row none    2 "dwindler-check: one FILE at most, not a.ini and b.ini"  a.ini b.ini
row none    0 "2  a usage error, a FILE named that does not exist"  --help
row none    0 "Exit status:"                           -h
row none    1 "Settings file: $work/sub/other.ini"     "$work/sub/other.ini"
row none    1 'PedScaleFemale is "x"'                  "$work/sub/other.ini"
row none    2 "usage: dwindler-check"                  a.ini b.ini
row none    0 "Exit status:"                           --help
row none    0 "dwindler-check $version"                --version

# The JSON of FILE named with letters outside ASCII, and of an Enabled whose text has some: the
# name as Linux holds it and the file's text, UTF-8 both, give their characters (a surrogate
# pair beyond U+FFFF); a byte that is no UTF-8 is U+FFFD, where the sentence shows it as \xNN.
# Each row: FILE's bytes, Enabled's, then the JSON of each and of Enabled's text in the sentence
# that quotes it; the whole JSON line is compared.
named_json_row() {  # label file enabled file-json enabled-json said-json
  local label=$1 file=$2 enabled=$3 file_json=$4 enabled_json=$5 said_json=$6 got=0
  settings_file none
  printf '[SETTINGS]\nEnabled=%s\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=0.6\nPlayerScale=1.2\n' \
    "$enabled" >"$file"
  local want='{"file":"'$file_json'","fileFound":true,"source":"file","values":{"enabled":false,'
  want+='"pedScaleMale":{"value":0.8,"bits":"0x3F4CCCCD"},"pedScaleFemale":{"value":0.7,"bits":"0x3F333333"},'
  want+='"pedScaleAnimals":{"value":0.6,"bits":"0x3F19999A"},"playerScale":{"value":1.2,"bits":"0x3F99999A"}},'
  want+='"keys":{"Enabled":{"found":true,"text":"'$enabled_json'"},'
  want+='"PedScaleMale":{"found":true,"text":"0.8","status":"ok"},"PedScaleFemale":{"found":true,"text":"0.7","status":"ok"},'
  want+='"PedScaleAnimals":{"found":true,"text":"0.6","status":"ok"},"PlayerScale":{"found":true,"text":"1.2","status":"ok"}},'
  want+='"diagnosis":[{"code":"enabled-off","text":"Enabled is \"'$said_json'\", and only TRUE or true switch the plug-in on: it is off."}],'
  want+='"repairs":[],"install":{"checked":false},"game":{"checked":false,"running":false,"processes":[]}}'
  "$check" --json "$file" </dev/null >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != 0 ] || [ "$(cat "$work/out")" != "$want" ] || [ -s "$work/err" ]; then
    echo "FAIL the JSON of $label: exit $got"; echo "want $want"; echo "got  $(cat "$work/out" "$work/err")"
    failures=$((failures + 1))
  fi
  cp "$work/out" "json/$((++json_outputs)).json"
  rm "$file"
}
named_json_row TwoBytes      'Ré.ini'                'Éteint'             'R\u00E9.ini'              '\u00C9teint'       '\u00C9teint'
named_json_row Chinese       '设定.ini'              '开'                 '\u8BBE\u5B9A.ini'         '\u5F00'            '\u5F00'
named_json_row BeyondTheBmp  '🎮.ini'                '🎮'                 '\uD83C\uDFAE.ini'         '\uD83C\uDFAE'      '\uD83C\uDFAE'
named_json_row LatinOneByte  "$(printf 'R\xe9.ini')" "$(printf 'caf\xe9')" 'R\uFFFD.ini'             'caf\uFFFD'         'caf\\xE9'

# A name the system refuses to open (a link that names itself): its words, the whole sentence.
settings_file none
ln -s Dwindler.ini Dwindler.ini
status=0
"$check" </dev/null >"$work/out" 2>"$work/err" || status=$?
if [ "$status" != 2 ] || [ -s "$work/out" ] ||
  [ "$(cat "$work/err")" != "dwindler-check: cannot read Dwindler.ini: Too many levels of symbolic links" ]; then
  echo "FAIL a link that loops: exit $status"; cat "$work/out" "$work/err"; failures=$((failures + 1))
fi
rm Dwindler.ini

# Something it did not foresee (here: its current folder deleted under it) ends in one sentence
# and exit status 2.
mkdir gone
status=0
(cd gone && rmdir ../gone && "$check" </dev/null >"$work/out" 2>"$work/err") || status=$?
if [ "$status" != 2 ] || ! grep -q '^dwindler-check: something went wrong that it did not expect' "$work/err"; then
  echo "FAIL an unforeseen error: exit $status"; cat "$work/out" "$work/err"; failures=$((failures + 1))
fi

# Wrapped at words: at 100 columns where the output is no console, at the console's width on one.
settings_file none
COLUMNS= "$check" </dev/null >"$work/out" || true
if awk 'length > 100 { exit 1 }' "$work/out" && grep -qx '  - RDR2.exe is not here: run dwindler-check in the game folder, the one that holds RDR2.exe, and' "$work/out" &&
   grep -qx '    keep Dwindler.asi and Dwindler.ini there.' "$work/out"; then :; else
  echo "FAIL the report is not wrapped at 100 columns"; cat "$work/out"; failures=$((failures + 1))
fi
python3 - "$check" >"$work/out" <<'PY' || true
import fcntl, os, pty, struct, sys, termios
pid, fd = pty.fork()
if pid == 0:
    # The terminal's size is set before the checker starts, so it can only ever read this one.
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 60, 0, 0))
    os.execv(sys.argv[1], [sys.argv[1], "other.ini"])
out = b""
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
os.waitpid(pid, 0)
sys.stdout.write(out.decode(errors="replace").replace("\r", ""))
PY
if ! awk 'length > 59 { exit 1 }' "$work/out" || ! grep -qx '  - PedScaleFemale is "x", which does not begin with a' "$work/out"; then
  echo "FAIL the report is not wrapped at the terminal's width"; cat "$work/out"; failures=$((failures + 1))
fi

# --install and --remove as a script or a mod manager runs them: from the unpacked release into
# a game folder. Each prints its one sentence and nothing else.
settings_file none
mkdir -p release game
cp "$check" release/dwindler-check
printf 'MZ the plug-in' >release/Dwindler.asi
cp "$example" release/Dwindler.ini
touch game/RDR2.exe
printf '[SETTINGS]\nPedScaleMale=0.3 ; mine\n' >game/Dwindler.ini
cp game/Dwindler.ini players.ini
change() {  # exit-status stdout stderr args...
  local want=$1 out=$2 err=$3 got=0; shift 3
  release/dwindler-check "$@" </dev/null >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != "$want" ] || [ "$(cat "$work/out")" != "$out" ] || [ "$(cat "$work/err")" != "$err" ]; then
    echo "FAIL dwindler-check $*: exit $got (want $want)"; cat "$work/out" "$work/err"
    failures=$((failures + 1))
  fi
}
change 0 "Dwindler.asi is installed in game. Its Dwindler.ini is kept as it was." "" --install game
cmp -s release/Dwindler.asi game/Dwindler.asi || { echo "FAIL --install copied other bytes"; failures=$((failures + 1)); }
cmp -s players.ini game/Dwindler.ini || { echo "FAIL --install changed the player's Dwindler.ini"; failures=$((failures + 1)); }
change 0 "Dwindler.asi is removed from game; Dwindler.ini is kept." "" --remove game
[ ! -e game/Dwindler.asi ] && cmp -s players.ini game/Dwindler.ini ||
  { echo "FAIL --remove left other files: $(ls game)"; failures=$((failures + 1)); }
change 2 "" "dwindler-check: sub does not hold RDR2.exe: name the game folder, the one that holds RDR2.exe. Nothing was copied." --install sub
change 2 "" "dwindler-check: sub does not hold RDR2.exe: name the game folder, the one that holds RDR2.exe. Nothing was removed." --remove sub
# A game folder this program may not write in (made immutable, which even root cannot write in,
# as Windows keeps C:\Program Files from a player): refused, and how to run it with the rights.
if chattr +i game 2>/dev/null; then
  trap 'chattr -i "$work/game"; rm -rf "$work"' EXIT
  change 2 "" "dwindler-check: Only an administrator may change files in game (Windows protects such folders). Nothing was copied. Run the same command in a Command Prompt started with Run as administrator." --install game
  chattr -i game
  [ ! -e game/Dwindler.asi ] && cmp -s players.ini game/Dwindler.ini ||
    { echo "FAIL --install into a protected folder changed it: $(ls game)"; failures=$((failures + 1)); }
else
  echo "note: this file system cannot make a folder immutable, so the protected folder is not tried"
fi
usage_error="dwindler-check: --find goes with --json alone, and --install, --remove and --support with nothing else"
for args in "--install game --json" "--remove game --support" "--support Dwindler.ini" "--find --install game"; do
  row none 2 "$usage_error" $args
done
row none 2 "usage: dwindler-check" --install

# --support: one block, with the home folder (the profile folder on Windows) never named.
settings_file installed
HOME=$work "$check" --support </dev/null >"$work/out" 2>"$work/err" || true
if [ "$(head -2 "$work/out")" != "$(printf 'Dwindler help request (dwindler-check %s)\nWine or Proton: no' "$version")" ] ||
   ! grep -qx "Game folder: ~" "$work/out" || ! grep -qx "Settings file: ~/Dwindler.ini" "$work/out" ||
   ! grep -qx "PedScaleMale     0.8           read \"0.8\"" <(sed 's/^  //' "$work/out") || grep -qF "$work" "$work/out" || [ -s "$work/err" ]; then
  echo "FAIL --support"; cat "$work/out" "$work/err"; failures=$((failures + 1))
fi

# The help request is in English, which most people who answer one read, whatever the player's
# language, unless --lang asks for another; the whole block in the language asked for.
for lang in "DWINDLER_LANG=de LANG=fr_FR.UTF-8|" "DWINDLER_LANG=en|--lang de"; do
  env ${lang%%|*} HOME=$work "$check" --support ${lang#*|} </dev/null >"$work/out" 2>&1 || true
  case "$lang" in
    *--lang*) want="Dwindler-Hilfeanfrage (dwindler-check $version)" other="Game folder:" ;;
    *) want="Dwindler help request (dwindler-check $version)" other="Spielordner:" ;;
  esac
  [ "$(head -1 "$work/out")" = "$want" ] && ! grep -qF "$other" "$work/out" ||
    { echo "FAIL --support with $lang"; cat "$work/out"; failures=$((failures + 1)); }
done

# The arguments are read once, for the language and the rest alike: a --lang that is the value
# of another option is that option's value, not a language. Exactly what is said, and no more.
said() {  # exit-status stderr args...
  local want=$1 err=$2 got=0; shift 2
  "$check" "$@" </dev/null >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != "$want" ] || [ -s "$work/out" ] || [ "$(cat "$work/err")" != "$err" ]; then
    echo "FAIL dwindler-check $*: exit $got (want $want)"; cat "$work/out" "$work/err"
    failures=$((failures + 1))
  fi
}
settings_file none
said 2 "dwindler-check: --lang does not hold RDR2.exe: name the game folder, the one that holds RDR2.exe. Nothing was removed." --remove --lang
DWINDLER_LANG=de said 2 "dwindler-check: --lang enthält keine RDR2.exe: Gib den Spielordner an, den Ordner mit RDR2.exe. Nichts wurde entfernt." --remove --lang
# A refusal before a --lang of ours is said in that language all the same.
said 2 "$(DWINDLER_LANG=de "$check" --bogus 2>&1)" --bogus --lang de
# An assignment after a refused argument is never read: the refusal is the first one's alone.
said 2 "$("$check" --bogus 2>&1)" --bogus --set PedScaleMale=0,8

settings_file none
"$check" --json sub/other.ini >"$work/out" || true
jq -e '.values.pedScaleMale.bits == "0x3F000000" and (.diagnosis | length) >= 1' "$work/out" \
  >/dev/null || { echo "FAIL json is not what it should be"; cat "$work/out"; failures=$((failures + 1)); }

cp "$work/out" "json/$((++json_outputs)).json"

"$validate" "$schema" json/*.json || { echo "FAIL a JSON report breaks the schema"; failures=$((failures + 1)); }
echo "$json_outputs JSON reports valid against the schema"
echo "$failures failures"
[ "$failures" -eq 0 ]
