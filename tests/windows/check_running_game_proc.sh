#!/usr/bin/env bash
# The native Linux checker looks into a game running under Wine, as one runs under Proton: the
# stand-in RDR2.exe loads the stand-in host, the stand-in loader and the shipped plug-in from its
# folder; the checker finds it through /proc and reads its memory map. The verdicts are those of
# the Windows checker, with Linux paths: loaded; copied after the game started; not loaded when
# the game runs without it; the loader from Wine's own folder. Each JSON report is validated.
#   check_running_game_proc.sh NATIVE_CHECKER GAME_EXE HOST_DLL LOADER_DLL PLUGIN_DLL SCHEMA EXAMPLE_INI
set -euo pipefail
export COLUMNS=1000 DWINDLER_LANG=en
checker=$1 game_exe=$2 host_dll=$3 loader_dll=$4 plugin_dll=$5 schema=$6 example=$7
wine_run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh
# wine-run.sh's prefix; the game is started without it, to set its own DLL overrides.
prefix="${DWINDLER_WINEPREFIX:-${TMPDIR:-/tmp}/dwindler-wineprefix-$(id -u)}"
validate=$(cd "$(dirname "$0")/../tools" && pwd)/validate_report_json.sh
work=$(mktemp -d)
game_job=
cleanup() {
  [ -z "$game_job" ] || kill "$game_job" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

game=$work/game
mkdir -p "$game"
cp "$game_exe" "$game/RDR2.exe"
cp "$host_dll" "$game/ScriptHookRDR2.dll"
cp "$loader_dll" "$game/dinput8.dll"
cp "$plugin_dll" "$game/Dwindler.asi"
cp "$example" "$game/Dwindler.ini"
game_w=$(windows_path "$game")

# Starts the game with the DLLs given, and with $overrides as WINEDLLOVERRIDES: as Proton does
# with the launch option, or not at all, when Wine loads its own dinput8.dll whatever the path.
start_game() {  # dll...
  rm -f "$game/game-ready.txt"
  (cd "$game" && WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;${overrides:-}" \
    exec wine ./RDR2.exe "$@" </dev/null >game.log 2>&1) &
  game_job=$!
  for _ in $(seq 1 300); do
    [ -s "$game/game-ready.txt" ] && break
    sleep 0.1
  done
  [ -s "$game/game-ready.txt" ] || { fail "the stand-in game did not start: $(cat "$game/game.log")"; return 1; }
  windows_pid=$(tr -d '\r\n' <"$game/game-ready.txt")
}

end_game() {
  "$wine_run" taskkill /F /PID "$windows_pid" </dev/null >/dev/null 2>&1 || fail "taskkill $windows_pid"
  wait "$game_job" 2>/dev/null || true
  game_job=
}

# The native checker in the game folder; the process it names must be a Linux process whose
# command line names RDR2.exe (Wine's process ids are not Linux's).
check() {  # name
  (cd "$game" && "$checker" </dev/null >"$work/text.txt") || true
  (cd "$game" && "$checker" --json </dev/null >"$work/$1.json") || true
  "$validate" "$schema" "$work/$1.json" || fail "$1: the JSON breaks the schema"
  pid=$(jq -r '.game.processes[0].pid // empty' "$work/$1.json")
  [ -n "$pid" ] && tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qi 'rdr2\.exe$' ||
    fail "$1: no game process named: $(jq -c .game "$work/$1.json")"
}

expect_game() {  # name jq-test verdict
  jq -e "$2" "$work/$1.json" >/dev/null || { fail "$1: $2"; jq -c .game "$work/$1.json"; }
  local section
  section=$(sed -n '/^Running game:$/,/^[^ ]/p' "$work/text.txt" | grep '^  - ' || true)
  [ "$section" = "  - $3" ] || fail "$1: the verdict is
$section
not
  - $3"
}

# No game: nothing is said of one.
check_none() {
  (cd "$game" && "$checker" --json </dev/null >"$work/none.json") || true
  jq -e '.game == {"checked":false,"running":false,"processes":[]}' "$work/none.json" >/dev/null ||
    fail "no game: $(jq -c .game "$work/none.json")"
}
check_none

overrides="dinput8=n,b"
start_game "$game_w\\ScriptHookRDR2.dll" "$game_w\\dinput8.dll" "$game_w\\Dwindler.asi"
check loaded
expect_game loaded '.game.running and (.game.processes | length == 1) and (.game.processes[0] | .thisFolder and .readable and .scriptHost and .loader == "dinput8.dll" and .loaderFolder == "game" and .plugin and (.pluginNewerThanGame | not))' \
  "Dwindler.asi is loaded in the running game (process $pid), from $game/Dwindler.asi."
cp "$work/text.txt" "$work/loaded.txt"
sleep 1.2
touch "$game/Dwindler.asi"
check touched
expect_game touched '.game.processes[0] | .plugin and .pluginNewerThanGame' \
  "Dwindler.asi is loaded in the running game (process $pid), but the Dwindler.asi here is newer than the game: it was copied after the game started, so the game still runs the one it loaded. Restart the game."
end_game

start_game "$game_w\\ScriptHookRDR2.dll" "$game_w\\dinput8.dll"
check no-plugin
expect_game no-plugin '.game.processes[0] | .scriptHost and (.plugin | not) and .pluginPath == null and .loaderFolder == "game"' \
  "Dwindler.asi is not loaded in the running game (process $pid), though the script host and dinput8.dll are: restart the game, and if it is still not loaded, see the install findings."
cp "$work/text.txt" "$work/not-loaded.txt"
end_game

# Without the override, Wine takes its own dinput8.dll even when the game names the one in its
# folder: the map shows it from Wine's folder.
overrides=
start_game "$game_w\\ScriptHookRDR2.dll" "$game_w\\dinput8.dll"
check system-loader
system_path=$(jq -r '.game.processes[0].loader as $l | .game.processes[0] | select(.loaderFolder == "system") | $l' "$work/system-loader.json")
[ "$system_path" = dinput8.dll ] || fail "system-loader: $(jq -c .game "$work/system-loader.json")"
grep -q "^  - The running game (process $pid) loaded dinput8.dll from the system folder (/.*/dinput8.dll), not the .asi loader in the game folder, so it loads no .asi plug-in. Under Wine or Proton, make the game use the one in its folder: set the Steam launch option WINEDLLOVERRIDES=\"dinput8=n,b\" %command% and restart the game.$" "$work/text.txt" ||
  fail "system-loader: $(cat "$work/text.txt")"
end_game

for name in loaded not-loaded; do
  echo "== $name"
  sed -n '/^Running game:$/,$p' "$work/$name.txt"
done
echo "$failures failures"
[ "$failures" -eq 0 ]
