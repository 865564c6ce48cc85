#!/usr/bin/env bash
# Runs the settings window's driver on a virtual display, in a Wine prefix of its own whose
# display scaling is DPI (96 for 100 %), made here and removed afterwards, its server stopped; the
# display is SCREEN pixels (2048x1600 by default), and FILTER picks the driver's tests (all by
# default; a leading '-' leaves them out). The prefix draws Chinese, Japanese and Korean with
# the CJK font from Debian's packages (scripts/wine-cjk-fonts.sh).
#   run_settings_window.sh DRIVER DWINDLERSETTINGS_EXE DPI [SCREEN [FILTER]]
set -euo pipefail
driver=$1 program=$2 dpi=$3 screen=${4:-2048x1600} filter=${5:-*}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/dwindler-window-wine.XXXXXX")
# A home of its own: the prefix's Desktop, where the folder picker opens, is a link into the home
# folder, whose files must not decide a test.
home=$(mktemp -d "${TMPDIR:-/tmp}/dwindler-window-home.XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME=$home
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix" "$home"
}
trap cleanup EXIT

# The program, as Wine names a file of this system: Z: is the root folder.
windows_path() { printf 'Z:%s' "$(readlink -f "$1" | tr / '\\')"; }

inner=$(mktemp "${TMPDIR:-/tmp}/dwindler-window-run.XXXXXX")
trap 'cleanup; rm -f "$inner"' EXIT
cat >"$inner" <<SCRIPT
set -e
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
bash $(printf '%q' "$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-cjk-fonts.sh")
wineserver -w
wine $(printf '%q' "$driver") $(printf '%q' "$(windows_path "$program")") $dpi --gtest_filter=$(printf '%q' "$filter")
SCRIPT
xvfb-run -a -s "-screen 0 ${screen}x24" bash "$inner" 2>&1 | tr -d '\r'
exit "${PIPESTATUS[0]}"
