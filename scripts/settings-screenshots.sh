#!/usr/bin/env bash
# Takes screenshots of the settings window at 100 %, 150 % and 200 % display scaling, on a
# virtual display (Xvfb) under Wine, each in a Wine prefix of its own with that scaling (made
# here and removed afterwards), at the size the window opens with (every row in view, the footer
# below them), with the example Dwindler.ini and with a file full of mistakes:
#   OUT/settings-window-100.png, ...-150.png, ...-200.png            (the example file;
#       DWINDLER_SHOTS_EXAMPLE_ONLY=1 takes settings-window-100.png alone)
#   OUT/settings-window-mistakes-100.png, ...-150.png, ...-200.png   (every note showing)
#   OUT/settings-window-found-100.png, ...-found-list-100.png  (started in Downloads: the game
#       found through Steam and the Rockstar Games Launcher, the Install sentence; then with the
#       drop-down open)
#   OUT/settings-window-lang-TAG-100.png  (each of the game's languages, at 100 %, with the file
#       full of mistakes; DWINDLER_SHOTS_LANGUAGES_ONLY=1 takes these alone, and
#       DWINDLER_SHOTS_LANGUAGES="ja ko" only those languages)
#   OUT/settings-window-repair-{en,de}-{100,150}.png  (the file full of mistakes on a 1366x768
#       screen, the window as it opens there, with its banner and Repair...; and
#       OUT/settings-window-repair-dialog-en-100.png with Repair... opened by Alt+R;
#       DWINDLER_SHOTS_REPAIR_ONLY=1 takes these alone)
#
#   scripts/settings-screenshots.sh [DWINDLERSETTINGS_EXE [OUT [SHRINK_WINDOW_EXE]]]
# The program defaults to the package build's (scripts/package.sh), OUT to docs/, and the helper
# that shrinks the window to the Windows test build's (cmake --workflow --preset windows).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program=$(readlink -f "${1:-$source_dir/build/package/bin/DwindlerSettings.exe}")
out=$(mkdir -p "${2:-$source_dir/docs}" && cd "${2:-$source_dir/docs}" && pwd)
shrink=$(readlink -f "${3:-$source_dir/build/windows/bin/shrink_window.exe}")
[ -f "$program" ] || { echo "settings-screenshots.sh: no $program; run scripts/package.sh" >&2; exit 2; }
[ -f "$shrink" ] || { echo "settings-screenshots.sh: no $shrink; build the windows preset" >&2; exit 2; }
for tool in xvfb-run import convert wine xdotool; do
  command -v "$tool" >/dev/null || { echo "settings-screenshots.sh: $tool is missing; run scripts/install-deps.sh windows" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dwindler-screenshots.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A file with a mistake in every line a player makes: a comment after Enabled, a decimal comma,
# a missing key, a huge value, text that is no number.
printf '%s\r\n' '[SETTINGS]' 'Enabled=TRUE ; on' 'PedScaleMale=0,7' 'PedScaleAnimals=1000' \
  'PlayerScale=big' >"$work/mistakes.ini"

shoot() {  # percent settings-file name [language]
  local percent=$1 settings=$2 name=$3 language=${4:-en}
  local dpi=$((96 * percent / 100))
  local prefix="$work/prefix-$percent"
  local game="$work/Red Dead Redemption 2"
  mkdir -p "$prefix" "$game"
  cp "$settings" "$game/Dwindler.ini"
  # A game folder: the window edits it as it stands, without looking for the game elsewhere.
  printf 'MZ' >"$game/RDR2.exe"
  cat >"$work/shoot.sh" <<SCRIPT
set -e
export WINEPREFIX=$(printf '%q' "$prefix") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
bash $(printf '%q' "$source_dir/scripts/wine-cjk-fonts.sh")
wineserver -w
cd $(printf '%q' "$game")
wine $(printf '%q' "$program") --lang $language &
# The window draws itself within a second or two of starting; Wine takes a few more. Its title
# names Dwindler in every language.
for _ in \$(seq 1 60); do
  window=\$(xdotool search --name 'Dwindler' 2>/dev/null | head -n 1 || true)
  [ -n "\$window" ] && break
  sleep 0.5
done
# The pointer off the controls, so that no tooltip covers them.
xdotool mousemove 2047 1599 || true
sleep 4
import -window root $(printf '%q' "$work/screen.png")
wineserver -k
SCRIPT
  xvfb-run -a -s "-screen 0 2048x1600x24" bash "$work/shoot.sh"
  # Only the window: the empty screen around it cut away.
  convert "$work/screen.png" -trim +repage "$out/$name-$percent.png"
  echo "$out/$name-$percent.png: $(identify -format '%wx%h' "$out/$name-$percent.png")"
  rm -rf "$prefix" "$game"
}

# Unpacked in Downloads and double-clicked there: a Steam install (chosen, as the first found)
# and a Rockstar one; the release's Dwindler.asi beside the window.
shoot_found() {
  local prefix="$work/prefix-found"
  local downloads="$work/Downloads/Dwindler-release"
  local steam="$work/Steam"
  local game="$steam/steamapps/common/Red Dead Redemption 2"
  local rockstar="$work/Games/Rockstar/Red Dead Redemption 2"
  mkdir -p "$prefix" "$downloads" "$game" "$rockstar"
  printf 'MZ' >"$game/RDR2.exe"
  printf 'MZ' >"$game/ScriptHookRDR2.dll"
  printf 'MZ' >"$game/dinput8.dll"
  printf 'MZ' >"$rockstar/RDR2.exe"
  printf '"AppState"\n{\n\t"appid"\t\t"1174180"\n\t"installdir"\t\t"Red Dead Redemption 2"\n}\n' \
    >"$steam/steamapps/appmanifest_1174180.acf"
  cp "$program" "$downloads/DwindlerSettings.exe"
  cp "$(dirname "$program")/Dwindler.dll" "$downloads/Dwindler.asi"
  cp "$source_dir/package/Dwindler.ini" "$downloads/Dwindler.ini"
  windows_path() { printf 'Z:%s' "${1//\//\\}"; }
  cat >"$work/shoot.sh" <<SCRIPT
set -e
export WINEPREFIX=$(printf '%q' "$prefix") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\\Software\\Valve\\Steam' /v SteamPath /t REG_SZ /d $(printf '%q' "$(windows_path "$steam")") /f >/dev/null 2>&1
wine reg add 'HKLM\\SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2' /v InstallFolder /t REG_SZ /d $(printf '%q' "$(windows_path "$rockstar")") /f >/dev/null 2>&1
wineserver -w
cd $(printf '%q' "$downloads")
wine ./DwindlerSettings.exe --lang en &
for _ in \$(seq 1 60); do
  window=\$(xdotool search --name 'Dwindler settings' 2>/dev/null | head -n 1 || true)
  [ -n "\$window" ] && break
  sleep 0.5
done
sleep 3
wine $(printf '%q' "$shrink")
sleep 3
import -window root $(printf '%q' "$work/screen.png")
# The drop-down open, as Alt+G and Alt+Down open it.
xdotool windowfocus "\$window" || true
sleep 0.5
xdotool key alt+g
sleep 1
xdotool key alt+Down
sleep 2
import -window root $(printf '%q' "$work/screen-list.png")
wineserver -k
SCRIPT
  xvfb-run -a -s "-screen 0 2048x1600x24" bash "$work/shoot.sh"
  convert "$work/screen.png" -trim +repage "$out/settings-window-found-100.png"
  convert "$work/screen-list.png" -trim +repage "$out/settings-window-found-list-100.png"
  for name in settings-window-found-100 settings-window-found-list-100; do
    echo "$out/$name.png: $(identify -format '%wx%h' "$out/$name.png")"
  done
  rm -rf "$prefix" "$work/Downloads" "$steam" "$work/Games"
}

# On a laptop's 1366x768 screen, the window as it opens there (not shrunk), with the banner of the
# file full of mistakes; then, for one of them, the Repair dialog that Alt+R opens.
shoot_repair() {  # percent language [dialog]
  local percent=$1 language=$2 dialog=${3:-}
  local dpi=$((96 * percent / 100))
  local prefix="$work/prefix-repair"
  local game="$work/Red Dead Redemption 2"
  mkdir -p "$prefix" "$game"
  cp "$work/mistakes.ini" "$game/Dwindler.ini"
  printf 'MZ' >"$game/RDR2.exe"
  cat >"$work/shoot.sh" <<SCRIPT
set -e
export WINEPREFIX=$(printf '%q' "$prefix") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
bash $(printf '%q' "$source_dir/scripts/wine-cjk-fonts.sh")
wineserver -w
cd $(printf '%q' "$game")
wine $(printf '%q' "$program") --lang $language &
for _ in \$(seq 1 60); do
  window=\$(xdotool search --name 'Dwindler' 2>/dev/null | head -n 1 || true)
  [ -n "\$window" ] && break
  sleep 0.5
done
# The pointer off the controls, so that no tooltip covers them.
xdotool mousemove 1365 767 || true
sleep 4
import -window root $(printf '%q' "$work/screen.png")
if [ -n "$dialog" ]; then
  xdotool windowfocus "\$window" || true
  sleep 0.5
  xdotool key alt+r
  sleep 2
  import -window root $(printf '%q' "$work/screen-dialog.png")
fi
wineserver -k
SCRIPT
  xvfb-run -a -s "-screen 0 1366x768x24" bash "$work/shoot.sh"
  local name="settings-window-repair-$language-$percent"
  convert "$work/screen.png" -trim +repage "$out/$name.png"
  echo "$out/$name.png: $(identify -format '%wx%h' "$out/$name.png")"
  if [ -n "$dialog" ]; then
    name="settings-window-repair-dialog-$language-$percent"
    convert "$work/screen-dialog.png" -trim +repage "$out/$name.png"
    echo "$out/$name.png: $(identify -format '%wx%h' "$out/$name.png")"
  fi
  rm -rf "$prefix" "$game"
}

if [ -n "${DWINDLER_SHOTS_EXAMPLE_ONLY:-}" ]; then
  shoot 100 "$source_dir/package/Dwindler.ini" settings-window
  exit 0
fi
if [ -n "${DWINDLER_SHOTS_REPAIR_ONLY:-}" ]; then
  shoot_repair 100 en dialog
  shoot_repair 150 en
  shoot_repair 100 de
  shoot_repair 150 de
  exit 0
fi
if [ -n "${DWINDLER_SHOTS_LANGUAGES_ONLY:-}" ]; then
  for language in ${DWINDLER_SHOTS_LANGUAGES:-en fr it de es-ES es-419 pt-BR pl ru ja ko zh-Hans zh-Hant}; do
    shoot 100 "$work/mistakes.ini" "settings-window-lang-$language" "$language"
  done
  exit 0
fi
shoot_found
[ -z "${DWINDLER_SHOTS_FOUND_ONLY:-}" ] || exit 0
for percent in 100 150 200; do
  shoot "$percent" "$source_dir/package/Dwindler.ini" settings-window
  shoot "$percent" "$work/mistakes.ini" settings-window-mistakes
done
shoot_repair 100 en dialog
shoot_repair 150 en
shoot_repair 100 de
shoot_repair 150 de
