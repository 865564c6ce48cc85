#!/usr/bin/env bash
# dwindler-check --find under Wine, in a prefix of its own with stores laid out as on a player's
# machine: Steam (its registry value, a libraryfolders.vdf naming a second library on another
# drive letter, and the app manifest there), the Rockstar Games Launcher's key, and an Epic Games
# Store manifest. Each must be listed once with its store and the versions of its files, and
# nothing else. Then --install and --remove as a mod manager runs them, from an unpacked release,
# and the report run outside any game folder, which names the folders found.
# Last, the settings window's own way to make the change with administrator rights: started
# with --install or --remove-with-settings, it makes the change, shows nothing and exits.
#   check_find.sh CHECKER GAME_EXE PLUGIN_DLL EXAMPLE_INI INSTALLS_SCHEMA VERSION REPORT_SCHEMA
#                 SETTINGS_EXE
set -euo pipefail
export COLUMNS=1000
checker=$1 game_exe=$2 plugin_dll=$3 example=$4 schema=$5 version=$6 report_schema=$7
settings_exe=$8
validate=$(cd "$(dirname "$0")/../tools" && pwd)/validate_report_json.sh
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
steam_game="$work/d/SteamLibrary/steamapps/common/Red Dead Redemption 2"
cp "$game_exe" "$steam_game/RDR2.exe"
cp "$plugin_dll" "$steam_game/Dwindler.asi"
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
jq -e --arg v "$version" --arg d "$want_d" --arg r "$want_rockstar" --arg e "$want_epic" '
  .installs | length == 3 and
  (.[0] | .folder == $d and .stores == ["steam"] and .gameVersion == "1.0.1491.50" and
    .scriptHost == {"present": false, "version": null} and .loader == null and
    .plugin == {"present": true, "version": ($v + ".0")}) and
  (.[1] | .folder == $r and .stores == ["rockstar"]) and
  (.[2] | .folder == $e and .stores == ["epic"])' find.json >/dev/null ||
  fail "--find --json lists other installs"
"$validate" "$schema" find.json || fail "--find --json breaks its schema"
grep -qxF "  - $want_d (Steam)" find.txt || fail "the text names no Steam install on D:"
grep -qxF "    versions: RDR2.exe 1.0.1491.50, Dwindler.asi $version.0" find.txt ||
  fail "the text shows other versions"
grep -qxF "  - $want_rockstar (Rockstar Games Launcher)" find.txt || fail "the text names no Rockstar install"
# Run outside any game folder, the report names the folders found instead of sending the player
# to look for one.
mkdir -p "$work/Downloads"
cp "$example" "$work/Downloads/Dwindler.ini"
(cd "$work/Downloads" && wine "$checker" </dev/null 2>&1 | tr -d '\r') >elsewhere.txt || true
echo "outside a game folder:"; cat elsewhere.txt
grep -qxF "  - RDR2.exe is not here: the game is in these folders: $want_d (Steam); $want_rockstar (Rockstar Games Launcher); $want_epic (Epic Games Store). Run dwindler-check in one of them, or put the plug-in there with dwindler-check --install \"$want_d\"." elsewhere.txt ||
  fail "the report outside a game folder names no game folder"
(cd "$work/Downloads" && wine "$checker" --json </dev/null 2>/dev/null | tr -d '\r') >elsewhere.json || true
"$validate" "$report_schema" elsewhere.json || fail "the report outside a game folder breaks its schema"

# --install and --remove into the Rockstar folder, from the release unpacked in Downloads. The
# player's Dwindler.ini stays as it was; the plug-in's bytes are the release's.
release=$work/Downloads/Dwindler
mkdir -p "$release"
cp "$checker" "$release/dwindler-check.exe"
cp "$plugin_dll" "$release/Dwindler.asi"
cp "$example" "$release/Dwindler.ini"
printf '[SETTINGS]\r\nPedScaleMale=0.3 ; mine\r\n' >"$rockstar/Dwindler.ini"
cp "$rockstar/Dwindler.ini" players.ini
listing() { (cd "$rockstar" && for f in *; do printf '%s %s\n' "$(sha256sum <"$f" | cut -c1-16)" "$f"; done); }
echo "the Rockstar folder before --install:"; listing
change() {  # want-status want-output args...
  local want=$1 output=$2 status=0; shift 2
  wine "$release/dwindler-check.exe" "$@" </dev/null >out.txt 2>&1 || status=$?
  [ "$status" = "$want" ] && [ "$(tr -d '\r' <out.txt)" = "$output" ] ||
    fail "dwindler-check $*: exit $status, $(cat out.txt)"
}
change 0 "Dwindler.asi $version.0 is installed in $want_rockstar. Its Dwindler.ini is kept as it was." --install "$want_rockstar"
echo "after --install:"; listing
cmp -s "$plugin_dll" "$rockstar/Dwindler.asi" || fail "--install copied other bytes"
cmp -s players.ini "$rockstar/Dwindler.ini" || fail "--install changed the player's Dwindler.ini"
change 0 "Dwindler.asi is removed from $want_rockstar; Dwindler.ini is kept." --remove "$want_rockstar"
echo "after --remove:"; listing
[ ! -e "$rockstar/Dwindler.asi" ] || fail "--remove left Dwindler.asi"
cmp -s players.ini "$rockstar/Dwindler.ini" || fail "--remove changed the player's Dwindler.ini"
# Into an empty game folder the release's Dwindler.ini comes along.
change 0 "Dwindler.asi $version.0 is installed in $want_epic. The release's Dwindler.ini is copied with it." --install "$want_epic"
cmp -s "$example" "$epic/Dwindler.ini" || fail "--install did not bring the release's Dwindler.ini"
change 2 "dwindler-check: $(windows_path "$work/Downloads") does not hold RDR2.exe: name the game folder, the one that holds RDR2.exe. Nothing was copied." --install "$(windows_path "$work/Downloads")"

# The window's elevated change, here without elevation: exit 0, and the bytes as --install and
# --remove leave them.
cp "$settings_exe" "$release/DwindlerSettings.exe"
status=0
wine "$release/DwindlerSettings.exe" --install "$want_rockstar" </dev/null >out.txt 2>&1 || status=$?
[ "$status" = 0 ] && cmp -s "$plugin_dll" "$rockstar/Dwindler.asi" && cmp -s players.ini "$rockstar/Dwindler.ini" ||
  fail "DwindlerSettings.exe --install: exit $status, $(ls "$rockstar")"
status=0
wine "$release/DwindlerSettings.exe" --remove-with-settings "$want_rockstar" </dev/null >out.txt 2>&1 || status=$?
[ "$status" = 0 ] && [ ! -e "$rockstar/Dwindler.asi" ] && [ ! -e "$rockstar/Dwindler.ini" ] ||
  fail "DwindlerSettings.exe --remove-with-settings: exit $status, $(ls "$rockstar")"
status=0
wine "$release/DwindlerSettings.exe" --install "$(windows_path "$work/Downloads")" </dev/null >out.txt 2>&1 || status=$?
# 4 names the reason (no RDR2.exe there), which the waiting window turns into the sentence.
[ "$status" = 4 ] || fail "DwindlerSettings.exe --install outside a game folder: exit $status"
status=0
wine "$release/DwindlerSettings.exe" --install </dev/null >out.txt 2>&1 || status=$?
[ "$status" = 64 ] || fail "DwindlerSettings.exe --install with no folder: exit $status"

# --support: one block, the versions and the stores in it.
(cd "$work/Downloads" && wine "$release/dwindler-check.exe" --support </dev/null 2>&1 | tr -d '\r') >support.txt || true
echo "--support:"; cat support.txt
grep -qxF "Dwindler help request (dwindler-check $version)" support.txt &&
  grep -qxF "Wine or Proton: yes" support.txt && grep -qxF "Game folder: $want_d" support.txt ||
  fail "--support"

echo "$failures failures"
[ "$failures" -eq 0 ]
