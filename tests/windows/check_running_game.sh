#!/usr/bin/env bash
# The shipped checker looks into a running game, under Wine: a stand-in RDR2.exe loads the
# stand-in host, a stand-in .asi loader (dinput8.dll) and the shipped plug-in, from the checked
# folder or from elsewhere, and the checker's report must tell each situation apart. Each JSON
# report is validated against the schema. Each stand-in game is ended by its process id.
#   check_running_game.sh CHECKER GAME_EXE HOST_DLL LOADER_DLL PLUGIN_DLL SCHEMA EXAMPLE_INI
set -euo pipefail
# The report unwrapped, so that whole sentences can be matched.
export COLUMNS=1000
checker=$1 game_exe=$2 host_dll=$3 loader_dll=$4 plugin_dll=$5 schema=$6 example=$7
wine_run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh
validate=$(cd "$(dirname "$0")/../tools" && pwd)/validate_report_json.sh
work=$(mktemp -d)
game_job= watch_job=
cleanup() {
  [ -z "$game_job" ] || kill "$game_job" 2>/dev/null || true
  [ -z "$watch_job" ] || kill "$watch_job" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# A game folder: the stand-in game, host, loader and plug-in, and the example settings.
lay_out() {  # folder
  mkdir -p "$1"
  cp "$game_exe" "$1/RDR2.exe"
  cp "$host_dll" "$1/ScriptHookRDR2.dll"
  cp "$loader_dll" "$1/dinput8.dll"
  cp "$plugin_dll" "$1/Dwindler.asi"
  cp "$example" "$1/Dwindler.ini"
}
game=$work/game
lay_out "$game"
game_w=$(windows_path "$game")

# Starts the stand-in game in `folder`, loading the DLLs given (Windows paths), and waits until
# it has loaded them; its process id is then in $game_pid. $game_name names the program
# (RDR2.exe unless set).
start_game() {  # folder dll...
  local folder=$1; shift
  rm -f "$folder/game-ready.txt"
  (cd "$folder" && exec "$wine_run" "./${game_name:-RDR2.exe}" "$@" </dev/null >game.log 2>&1) &
  game_job=$!
  for _ in $(seq 1 300); do
    [ -s "$folder/game-ready.txt" ] && break
    sleep 0.1
  done
  [ -s "$folder/game-ready.txt" ] || { fail "the stand-in game did not start: $(cat "$folder/game.log")"; return 1; }
  game_pid=$(tr -d '\r\n' <"$folder/game-ready.txt")
}

# Ends the stand-in game by its process id.
end_game() {
  "$wine_run" taskkill /F /PID "$game_pid" </dev/null >/dev/null 2>&1 || fail "taskkill $game_pid"
  wait "$game_job" 2>/dev/null || true
  game_job=
}

# Runs the checker in the game folder: text.txt and report.json, the JSON validated.
check() {  # name
  (cd "$game" && "$wine_run" "$checker" </dev/null | tr -d '\r' >"$work/text.txt") || true
  (cd "$game" && "$wine_run" "$checker" --json </dev/null >"$work/report.json") || true
  cp "$work/report.json" "$work/$1.json"
  "$validate" "$schema" "$work/$1.json" || fail "$1: the JSON breaks the schema"
}

expect_game() {  # name jq-test verdict
  jq -e "$2" "$work/report.json" >/dev/null || { fail "$1: $2"; jq -c .game "$work/report.json"; }
  local section
  section=$(sed -n '/^Running game:$/,/^[^ ]/p' "$work/text.txt" | grep '^  - ' || true)
  [ "$section" = "  - $3" ] || fail "$1: the verdict is
$section
not
  - $3"
}

dlls=("$game_w\\ScriptHookRDR2.dll" "$game_w\\dinput8.dll" "$game_w\\Dwindler.asi")

check no-game
expect_game no-game '.game == {"checked":true,"running":false,"processes":[]}' "RDR2.exe is not running."

start_game "$game" "${dlls[@]}"
check loaded
expect_game loaded '.game.running and (.game.processes | length == 1) and (.game.processes[0] | .thisFolder and .readable and .scriptHost and .loader == "dinput8.dll" and .loaderFolder == "game" and .plugin and (.pluginNewerThanGame | not))' \
  "Dwindler.asi is loaded in the running game (process $game_pid), from $game_w\\Dwindler.asi."
cp "$work/text.txt" "$work/loaded.txt"
# While the game has the plug-in loaded, --install and --remove refuse and change nothing.
mkdir -p "$work/release"
cp "$checker" "$work/release/dwindler-check.exe"
cp "$plugin_dll" "$work/release/Dwindler.asi"
printf 'MZ another build' >>"$work/release/Dwindler.asi"
for action in --install --remove; do
  status=0
  "$wine_run" "$work/release/dwindler-check.exe" "$action" "$game_w" </dev/null >"$work/out.txt" 2>"$work/err.txt" || status=$?
  want="dwindler-check: RDR2.exe is running with Dwindler.asi loaded from $game_w: close the game first, then try again. Nothing was $([ "$action" = --install ] && echo copied || echo removed)."
  [ "$status" = 2 ] && [ ! -s "$work/out.txt" ] && [ "$(tr -d '\r' <"$work/err.txt")" = "$want" ] ||
    fail "$action while the game has the plug-in loaded: exit $status, $(cat "$work/out.txt" "$work/err.txt")"
  cmp -s "$plugin_dll" "$game/Dwindler.asi" || fail "$action changed Dwindler.asi while the game had it loaded"
done
sleep 1.2
touch "$game/Dwindler.asi"
check touched
expect_game touched '.game.processes[0] | .plugin and .pluginNewerThanGame' \
  "Dwindler.asi is loaded in the running game (process $game_pid), but the Dwindler.asi here is newer than the game: it was copied after the game started, so the game still runs the one it loaded. Restart the game."
end_game

start_game "$game" "${dlls[@]:0:2}"
check no-plugin
expect_game no-plugin '.game.processes[0] | .scriptHost and (.plugin | not) and .pluginPath == null and .loaderFolder == "game"' \
  "Dwindler.asi is not loaded in the running game (process $game_pid), though the script host and dinput8.dll are: restart the game, and if it is still not loaded, see the install findings."
end_game

start_game "$game" 'C:\windows\system32\dinput8.dll'
check system-loader
expect_game system-loader '.game.processes[0] | .loader == "dinput8.dll" and .loaderFolder == "system" and (.plugin | not)' \
  "The running game (process $game_pid) loaded dinput8.dll from the system folder (C:\\windows\\system32\\dinput8.dll), not the .asi loader in the game folder, so it loads no .asi plug-in. Under Wine or Proton, make the game use the one in its folder: set the Steam launch option WINEDLLOVERRIDES=\"dinput8=n,b\" %command% and restart the game."
cp "$work/text.txt" "$work/system-loader.txt"
end_game

# Windows ignores the case of a program's name: a game started as rdr2.exe is the game.
mv "$game/RDR2.exe" "$game/rdr2.exe"
game_name=rdr2.exe start_game "$game" "${dlls[@]}"
check lower-case
expect_game lower-case '.game.running and (.game.processes[0] | .thisFolder and .plugin)' \
  "Dwindler.asi is loaded in the running game (process $game_pid), from $game_w\\Dwindler.asi."
end_game
mv "$game/rdr2.exe" "$game/RDR2.exe"

other=$work/other
lay_out "$other"
other_w=$(windows_path "$other")
start_game "$other" "$other_w\\ScriptHookRDR2.dll" "$other_w\\dinput8.dll"
check other-folder
expect_game other-folder '.game.processes[0] | (.thisFolder | not) and (.plugin | not)' \
  "The running game (process $game_pid) runs from another folder, $other_w, not this one: install Dwindler there, or run dwindler-check in that folder."
end_game

# A watch while the game starts and exits, and Notepad saves Dwindler.ini.txt.
(cd "$game" && exec "$wine_run" "$checker" --watch </dev/null >"$work/watch.raw" 2>&1) &
watch_job=$!
wait_for() {  # pattern
  for _ in $(seq 1 300); do
    tr -d '\r' <"$work/watch.raw" | grep -q -- "$1" && return 0
    sleep 0.1
  done
  fail "the watch never said: $1"
  tr -d '\r' <"$work/watch.raw"
  return 1
}
wait_for '^Watching Dwindler.ini'
start_game "$game" "${dlls[@]}"
wait_for '^--- ..:..:..  the game started; Dwindler.asi is loaded in it ---$'
cp "$example" "$game/Dwindler.ini.txt"
wait_for '^--- ..:..:..  Dwindler.ini.txt appeared: Notepad saved your edit under that name ---$'
end_game
wait_for '^--- ..:..:..  the game has exited ---$'
kill -INT "$watch_job"
status=0
wait "$watch_job" || status=$?
watch_job=
[ "$status" = 0 ] || fail "the watch ended with exit status $status"
tr -d '\r' <"$work/watch.raw" >"$work/watch.txt"

for name in loaded system-loader watch; do
  echo "== $name"
  cat "$work/$name.txt"
done
echo "$failures failures"
[ "$failures" -eq 0 ]
