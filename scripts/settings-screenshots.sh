#!/usr/bin/env bash
# Takes screenshots of the settings window at 100 %, 150 % and 200 % display scaling, on a
# virtual display (Xvfb) under Wine, each in a Wine prefix of its own with that scaling (made
# here and removed afterwards), the example Dwindler.ini open in it:
#   OUT/settings-window-100.png, OUT/settings-window-150.png, OUT/settings-window-200.png
#
#   scripts/settings-screenshots.sh [DWINDLERSETTINGS_EXE [OUT]]
# The program defaults to the package build's (scripts/package.sh), OUT to docs/.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program=$(readlink -f "${1:-$source_dir/build/package/bin/DwindlerSettings.exe}")
out=$(mkdir -p "${2:-$source_dir/docs}" && cd "${2:-$source_dir/docs}" && pwd)
[ -f "$program" ] || { echo "settings-screenshots.sh: no $program; run scripts/package.sh" >&2; exit 2; }
for tool in xvfb-run import convert wine; do
  command -v "$tool" >/dev/null || { echo "settings-screenshots.sh: $tool is missing; run scripts/install-deps.sh windows" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dwindler-screenshots.XXXXXX")
trap 'rm -rf "$work"' EXIT

for percent in 100 150 200; do
  dpi=$((96 * percent / 100))
  prefix="$work/prefix-$percent"
  game="$work/Red Dead Redemption 2"
  mkdir -p "$prefix" "$game"
  cp "$source_dir/package/Dwindler.ini" "$game/"
  cat >"$work/shoot.sh" <<SCRIPT
set -e
export WINEPREFIX=$(printf '%q' "$prefix") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
wineserver -w
cd $(printf '%q' "$game")
wine $(printf '%q' "$program") &
# The window draws itself within a second or two of starting; Wine takes a few more.
sleep 8
import -window root $(printf '%q' "$work/screen.png")
wineserver -k
SCRIPT
  xvfb-run -a -s "-screen 0 2048x1600x24" bash "$work/shoot.sh"
  # Only the window: the empty screen around it cut away.
  convert "$work/screen.png" -trim +repage "$out/settings-window-$percent.png"
  echo "$out/settings-window-$percent.png: $(identify -format '%wx%h' "$out/settings-window-$percent.png")"
  rm -rf "$prefix" "$game"
done
