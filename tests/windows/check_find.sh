#!/usr/bin/env bash
# dwindler-check --find under Wine, in a prefix of its own with stores laid out as on a player's
# machine: Steam (its registry value, a libraryfolders.vdf naming a second library on another
# drive letter, and the app manifest there), the Rockstar Games Launcher's key, and an Epic Games
# Store manifest. Each must be listed once with its store, and nothing else.
#   check_find.sh CHECKER
set -euo pipefail
checker=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/dwindler-find.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

wineboot --init >/dev/null 2>&1
wineserver -w
# Drive D: is a folder of the test's own.
mkdir -p "$work/d"
ln -s "$work/d" "$WINEPREFIX/dosdevices/d:"

# Steam, its folder written with forward slashes as Steam writes it, and a second library on D:.
steam=$work/Steam
mkdir -p "$steam/steamapps" "$work/d/SteamLibrary/steamapps/common/Red Dead Redemption 2"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"D:\\\\SteamLibrary"\n\t\t"apps"\n\t\t{\n\t\t\t"1174180"\t\t"1"\n\t\t}\n\t}\n}\n' \
  "$(windows_path "$steam" | sed 's/\\/\\\\/g')" >"$steam/steamapps/libraryfolders.vdf"
printf '"AppState"\n{\n\t"appid"\t\t"1174180"\n\t"installdir"\t\t"Red Dead Redemption 2"\n}\n' \
  >"$work/d/SteamLibrary/steamapps/appmanifest_1174180.acf"
printf 'MZ' >"$work/d/SteamLibrary/steamapps/common/Red Dead Redemption 2/RDR2.exe"
wine reg add 'HKCU\Software\Valve\Steam' /v SteamPath /t REG_SZ /d "$(windows_path "$steam" | tr '\\' /)" /f >/dev/null 2>&1

# The Rockstar Games Launcher's key, and its uninstall entry, quoted, for the same folder.
rockstar=$work/Rockstar/RDR2
mkdir -p "$rockstar"
printf 'MZ' >"$rockstar/RDR2.exe"
wine reg add 'HKLM\SOFTWARE\WOW6432Node\Rockstar Games\Red Dead Redemption 2' /v InstallFolder /t REG_SZ /d "$(windows_path "$rockstar")" /f >/dev/null 2>&1
wine reg add 'HKLM\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Red Dead Redemption 2' /v InstallLocation /t REG_SZ /d "\"$(windows_path "$rockstar")\"" /f >/dev/null 2>&1

# The Epic Games Store's manifest, beside another game's.
epic=$work/Epic/RedDeadRedemption2
mkdir -p "$epic" "$work/Epic/Other"
printf 'MZ' >"$epic/RDR2.exe"
printf 'MZ' >"$work/Epic/Other/RDR2.exe"
manifests=$WINEPREFIX/drive_c/ProgramData/Epic/EpicGamesLauncher/Data/Manifests
mkdir -p "$manifests"
json_path() { windows_path "$1" | sed 's/\\/\\\\/g'; }
printf '{"FormatVersion": 0, "DisplayName": "Red Dead Redemption 2", "AppName": "Heather", "InstallLocation": "%s"}' \
  "$(json_path "$epic")" >"$manifests/A1B2.item"
printf '{"AppName": "Fortnite", "InstallLocation": "%s"}' "$(json_path "$work/Epic/Other")" >"$manifests/C3D4.item"
wineserver -w

cd "$work"
wine "$checker" --find --json </dev/null 2>/dev/null | tr -d '\r' >find.json || fail "--find --json failed"
wine "$checker" --find </dev/null 2>/dev/null | tr -d '\r' >find.txt || fail "--find failed"
echo "--find --json:"; cat find.json
echo "--find:"; cat find.txt
want_d='D:\SteamLibrary\steamapps\common\Red Dead Redemption 2'
want_rockstar=$(windows_path "$rockstar")
want_epic=$(windows_path "$epic")
jq -e --arg d "$want_d" --arg r "$want_rockstar" --arg e "$want_epic" '
  .installs | length == 3 and
  (.[0] | .folder == $d and .stores == ["steam"] and .scriptHost.present == false and .loader == null) and
  (.[1] | .folder == $r and .stores == ["rockstar"]) and
  (.[2] | .folder == $e and .stores == ["epic"])' find.json >/dev/null ||
  fail "--find --json lists other installs"
grep -qxF "  - $want_d (Steam)" find.txt || fail "the text names no Steam install on D:"
grep -qxF "  - $want_rockstar (Rockstar Games Launcher)" find.txt || fail "the text names no Rockstar install"
echo "$failures failures"
[ "$failures" -eq 0 ]
