#!/usr/bin/env bash
# A benchmark of the settings window under Wine: the longest time its message loop is blocked
# over a minute, in a game folder with a stand-in RDR2.exe running and an 8 MiB .asi loader to
# judge, as the window looks around every two seconds. Prints the figures; judges nothing.
#
#   bench/window-responsiveness.sh [DWINDLERSETTINGS_EXE [SECONDS]]
# After `cmake --workflow --preset windows`, which builds the probe and the stand-in game.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program=$(readlink -f "${1:-$source_dir/build/windows/shipped/bin/DwindlerSettings.exe}")
seconds=${2:-60}
bin=$source_dir/build/windows/bin
for file in "$program" "$bin/responsiveness_probe.exe" "$bin/RDR2.exe"; do
  [ -f "$file" ] || { echo "window-responsiveness.sh: no $file; build the windows preset" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/dwindler-responsiveness.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
game=$work/game
mkdir -p "$game"
cp "$source_dir/package/Dwindler.ini" "$game/"
cp "$bin/RDR2.exe" "$game/RDR2.exe"
# A loader with no ".asi" in it: all 8 MiB are read to judge it.
head -c $((8 << 20)) /dev/zero >"$game/dinput8.dll"
cat >"$work/run.sh" <<SCRIPT
set -e
wineboot --init >/dev/null 2>&1
cd $(printf '%q' "$game")
wine ./RDR2.exe </dev/null >/dev/null 2>&1 &
wine $(printf '%q' "$program") &
sleep 5
wine $(printf '%q' "$bin/responsiveness_probe.exe") $seconds
SCRIPT
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/run.sh" 2>&1 | tr -d '\r'
