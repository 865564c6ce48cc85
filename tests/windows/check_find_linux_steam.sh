#!/usr/bin/env bash
# The Windows checker under Wine, as a Linux player starts it (with Wine, or with Proton in the
# game's prefix), finds the game that Steam for Linux installed: the Linux home's Steam folders
# through the Z: drive, here Flatpak Steam with the game in a second library and the prefix in
# the first. --find lists it once, as steam-linux, with its prefix and Proton build; the report in
# the game folder gives the Proton verdict. The JSON is validated against the schemas.
#   check_find_linux_steam.sh CHECKER GAME_EXE INSTALLS_SCHEMA REPORT_SCHEMA
set -euo pipefail
export COLUMNS=1000 DWINDLER_LANG=en
checker=$1 game_exe=$2 installs_schema=$3 report_schema=$4
wine_run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh
validate=$(cd "$(dirname "$0")/../tools" && pwd)/validate_report_json.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

home=$work/home
steam=$home/.var/app/com.valvesoftware.Steam/data/Steam
library=$home/Games/SteamLibrary
game="$library/steamapps/common/Red Dead Redemption 2"
mkdir -p "$steam/steamapps/compatdata/1174180/pfx" "$steam/config" "$game"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' \
  "$steam" "$library" >"$steam/steamapps/libraryfolders.vdf"
printf '"AppState"\n{\n\t"appid"\t\t"1174180"\n\t"installdir"\t\t"Red Dead Redemption 2"\n}\n' \
  >"$library/steamapps/appmanifest_1174180.acf"
printf '"InstallConfigStore"\n{\n\t"Software"\n\t{\n\t\t"Valve"\n\t\t{\n\t\t\t"Steam"\n\t\t\t{\n\t\t\t\t"CompatToolMapping"\n\t\t\t\t{\n\t\t\t\t\t"1174180"\n\t\t\t\t\t{\n\t\t\t\t\t\t"name"\t\t"proton_9"\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n' \
  >"$steam/config/config.vdf"
cp "$game_exe" "$game/RDR2.exe"
touch "$game/ScriptHookRDR2.dll" "$game/dinput8.dll" "$game/Dwindler.asi"

HOME=$home "$wine_run" "$checker" --find --json </dev/null >"$work/find.json" || fail "--find exits $?"
"$validate" "$installs_schema" "$work/find.json" || fail "--find --json breaks the schema"
want_folder=$(windows_path "$game")
want_prefix=$(windows_path "$steam/steamapps/compatdata/1174180/pfx")
jq -e --arg folder "$want_folder" --arg prefix "$want_prefix" \
  '[.installs[] | select(.stores == ["steam-linux"])] | length == 1 and
   (.[0] | .folder == $folder and .prefix == $prefix and .proton == "proton_9" and
    .plugin.present and .gameVersion != null)' "$work/find.json" >/dev/null ||
  fail "--find --json: $(cat "$work/find.json"), wanted $want_folder with $want_prefix"

# In the game folder, the Proton verdict: nothing sets the override.
(cd "$game" && HOME=$home "$wine_run" "$checker" --json </dev/null >"$work/report.json") || true
"$validate" "$report_schema" "$work/report.json" || fail "the report breaks the schema"
jq -e '[.install.problems[].code] | index("proton-not-set") != null' "$work/report.json" >/dev/null ||
  fail "no Proton verdict in the game folder: $(jq -c .install "$work/report.json")"

echo "$failures failures"
[ "$failures" -eq 0 ]
