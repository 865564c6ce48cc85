#!/usr/bin/env bash
# The native checker on a Linux home laid out as Steam for Linux leaves it: native Steam (with its
# usual ~/.steam/steam link) or Flatpak Steam, two libraries with the game's prefix in the other
# one, config.vdf naming a Proton build, and the launch options of the most recent account. Its
# --find (text and JSON, the JSON validated), the game folder it names from elsewhere, and its
# one Proton verdict with the fix for each row of launch options and user.reg.
#   check_linux_test.sh CHECKER EXAMPLE_INI INSTALLS_SCHEMA REPORT_SCHEMA
set -euo pipefail
export COLUMNS=1000 DWINDLER_LANG=en
check=$1 example=$2 installs_schema=$3 report_schema=$4
validate=$(cd "$(dirname "$0")" && pwd)/validate_report_json.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

home=$work/home
game_dir="steamapps/common/Red Dead Redemption 2"

vdf_libraries() {  # path...
  echo '"libraryfolders"'; echo '{'
  local i=0
  for path in "$@"; do printf '\t"%d"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n' $i "$path"; i=$((i + 1)); done
  echo '}'
}

# A home with Steam at `steam` (under the home), the game in a second library, the prefix in the
# first, and config.vdf naming `proton` ("" for none).
lay_out() {  # steam proton
  rm -rf "$home"
  local steam=$home/$1 library=$home/Games/SteamLibrary
  mkdir -p "$steam/steamapps/compatdata/1174180/pfx" "$steam/config" \
    "$steam/userdata/39734282/config" "$library/$game_dir"
  vdf_libraries "$steam" "$library" >"$steam/steamapps/libraryfolders.vdf"
  printf '"AppState"\n{\n\t"appid"\t\t"1174180"\n\t"installdir"\t\t"Red Dead Redemption 2"\n}\n' \
    >"$library/steamapps/appmanifest_1174180.acf"
  (cd "$library/$game_dir" && touch RDR2.exe ScriptHookRDR2.dll dinput8.dll Dwindler.asi &&
    cp "$example" Dwindler.ini)
  if [ -n "$2" ]; then
    printf '"InstallConfigStore"\n{\n\t"Software"\n\t{\n\t\t"Valve"\n\t\t{\n\t\t\t"Steam"\n\t\t\t{\n\t\t\t\t"CompatToolMapping"\n\t\t\t\t{\n\t\t\t\t\t"1174180"\n\t\t\t\t\t{\n\t\t\t\t\t\t"name"\t\t"%s"\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n' \
      "$2" >"$steam/config/config.vdf"
  fi
  printf '"users"\n{\n\t"76561197960265729"\n\t{\n\t\t"MostRecent"\t\t"0"\n\t}\n\t"76561198000000010"\n\t{\n\t\t"AccountName"\t\t"deck"\n\t\t"MostRecent"\t\t"1"\n\t}\n}\n' \
    >"$steam/config/loginusers.vdf"
  steam_folder=$steam library_folder=$library
}

# The launch options as localconfig.vdf holds them (inner quotes escaped), "-" for none.
launch_options() {  # options
  local file=$steam_folder/userdata/39734282/config/localconfig.vdf
  rm -f "$file"
  [ "$1" = - ] && return
  local escaped=${1//\"/\\\"}
  printf '"UserLocalConfigStore"\n{\n\t"Software"\n\t{\n\t\t"valve"\n\t\t{\n\t\t\t"Steam"\n\t\t\t{\n\t\t\t\t"Apps"\n\t\t\t\t{\n\t\t\t\t\t"1174180"\n\t\t\t\t\t{\n\t\t\t\t\t\t"LastPlayed"\t\t"1700000000"\n\t\t\t\t\t\t"LaunchOptions"\t\t"%s"\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n' \
    "$escaped" >"$file"
}

# The prefix's user.reg: "with" the override, "without" it, or "-" none.
user_reg() {  # kind
  local file=$steam_folder/steamapps/compatdata/1174180/pfx/user.reg
  rm -f "$file"
  [ "$1" = - ] && return
  {
    printf 'WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n'
    printf '[Software\\\\Wine\\\\DllOverrides] 1700000000\n#time=1da0000\n"atl"="native,builtin"\n'
    [ "$1" = with ] && printf '"dinput8"="native,builtin"\n'
    printf '\n[Software\\\\Wine\\\\Fonts] 1700000000\n"LogPixels"=dword:00000060\n'
  } >"$file"
}

# --find, as text and JSON, for native and Flatpak Steam.
for row in ".local/share/Steam|proton_9|proton_9" \
           ".var/app/com.valvesoftware.Steam/.local/share/Steam||Steam's default" \
           ".var/app/com.valvesoftware.Steam/data/Steam|GE-Proton9-20|GE-Proton9-20"; do
  IFS='|' read -r steam proton shown <<<"$row"
  lay_out "$steam" "$proton"
  [ "$steam" = .local/share/Steam ] && mkdir -p "$home/.steam" && ln -s "$home/$steam" "$home/.steam/steam"
  got=$(cd "$home" && HOME=$home "$check" --find)
  want="Red Dead Redemption 2 is installed in:
  - $library_folder/$game_dir (Steam for Linux)
    script host: here
    .asi loader: dinput8.dll
    Dwindler.asi: here
    Wine prefix: $steam_folder/steamapps/compatdata/1174180/pfx
    Proton build: $shown"
  [ "$got" = "$want" ] || fail "--find with $steam:
$got
not
$want"
  (cd "$home" && HOME=$home "$check" --find --json) >"$work/find.json"
  "$validate" "$installs_schema" "$work/find.json" || fail "$steam: --find --json breaks the schema"
  want_proton=null
  [ -n "$proton" ] && want_proton="\"$proton\""
  jq -e --arg folder "$library_folder/$game_dir" \
    --arg prefix "$steam_folder/steamapps/compatdata/1174180/pfx" --argjson proton "$want_proton" \
    '.installs == [.installs[0]] and .installs[0].folder == $folder and
     .installs[0].stores == ["steam-linux"] and .installs[0].prefix == $prefix and
     .installs[0].proton == $proton' "$work/find.json" >/dev/null ||
    fail "$steam: --find --json $(cat "$work/find.json")"
  # Outside a game folder, the report names the one found.
  (cd "$home" && HOME=$home "$check" >"$work/out") || true
  grep -qxF "  - RDR2.exe is not here: the game is in $library_folder/$game_dir (Steam for Linux). Run dwindler-check there, or put the plug-in there with dwindler-check --install \"$library_folder/$game_dir\"." \
    "$work/out" || fail "$steam: outside the game folder: $(cat "$work/out")"
done

# Nothing found anywhere: the one sentence, and an empty list, with exit 0.
rm -rf "$home" && mkdir -p "$home"
status=0
got=$(cd "$home" && HOME=$home "$check" --find) || status=$?
[ "$status" = 0 ] && [ "$got" = "No install of Red Dead Redemption 2 was found: neither Steam, the Rockstar Games Launcher nor the Epic Games Store names a folder that holds RDR2.exe, and the game is not running." ] ||
  fail "--find with nothing to find: exit $status
$got"
status=0
got=$(cd "$home" && HOME=$home "$check" --find --json) || status=$?
[ "$status" = 0 ] && [ "$got" = '{"installs":[]}' ] || fail "--find --json with nothing to find: exit $status
$got"

# The verdict in the game folder: launch options | user.reg | heading | the one line it says.
fix="In Steam, right-click the game in the Library, choose Properties, and under General set Launch Options to:"
lay_out .local/share/Steam proton_9
prefix_reg=$steam_folder/steamapps/compatdata/1174180/pfx/user.reg
rows=(
  "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%|-|Notes|Proton loads the game folder's dinput8.dll: the game's launch options in Steam make it native (WINEDLLOVERRIDES=\"dinput8=n,b\" %command%)."
  "-|-|Install|Proton may load its own dinput8.dll instead of the game folder's, and then neither the script host nor Dwindler.asi starts: nothing makes it native. $fix WINEDLLOVERRIDES=\"dinput8=n,b\" %command%"
  "-|without|Install|Proton may load its own dinput8.dll instead of the game folder's, and then neither the script host nor Dwindler.asi starts: nothing makes it native. $fix WINEDLLOVERRIDES=\"dinput8=n,b\" %command%"
  "-|with|Notes|Proton loads the game folder's dinput8.dll: the game's Wine prefix makes it native ($prefix_reg)."
  "WINEDLLOVERRIDES=“dinput8=n,b” %command%|without|Install|The game's launch options in Steam hold curly quotes (“ or ”), which Steam does not read as quotes, so Proton does not load the game folder's dinput8.dll. $fix WINEDLLOVERRIDES=\"dinput8=n,b\" %command%"
  "PROTON_USE_WINED3D=1 %command% -vulkan|without|Install|Proton may load its own dinput8.dll instead of the game folder's, and then neither the script host nor Dwindler.asi starts: nothing makes it native. $fix WINEDLLOVERRIDES=\"dinput8=n,b\" PROTON_USE_WINED3D=1 %command% -vulkan"
  "WINEDLLOVERRIDES=\"dinput8=n,b\" -vulkan|-|Install|The game's launch options in Steam set WINEDLLOVERRIDES without %command%, so Steam passes them to the game as arguments and Proton does not load the game folder's dinput8.dll. $fix WINEDLLOVERRIDES=\"dinput8=n,b\" %command% -vulkan"
  "WINEDLLOVERRIDES=\"dinput8.dll=n,b\" %command%|-|Install|The game's launch options in Steam name dinput8.dll in WINEDLLOVERRIDES; Wine's overrides name a DLL without .dll (dinput8), so Proton does not load the game folder's dinput8.dll. $fix WINEDLLOVERRIDES=\"dinput8=n,b\" %command%"
  "WINEDLLOVERRIDES=\"dinput=n,b\" %command%|-|Install|The game's launch options in Steam set WINEDLLOVERRIDES for dinput but not for dinput8, so Proton does not load the game folder's dinput8.dll. $fix WINEDLLOVERRIDES=\"dinput=n,b;dinput8=n,b\" %command%"
)
for row in "${rows[@]}"; do
  IFS='|' read -r options registry heading line <<<"$row"
  launch_options "$options"
  user_reg "$registry"
  status=0
  (cd "$library_folder/$game_dir" && HOME=$home "$check" >"$work/out") || status=$?
  # Every line of the folder's findings, under either heading: the verdict alone.
  said=$(sed -n '/^\(Install\|Notes\) (this folder):$/,/^[^ ]/p' "$work/out" | grep -v '^[^ ]' || true)
  grep -qx "$heading (this folder):" "$work/out" && [ "$said" = "  - $line" ] && [ "$status" = 0 ] ||
    fail "[$options | $registry] exit $status, said
$said
not under $heading:
  - $line"
  (cd "$library_folder/$game_dir" && HOME=$home "$check" --json) >"$work/report.json" || true
  "$validate" "$report_schema" "$work/report.json" || fail "[$options | $registry]: the JSON breaks the schema"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok: --find, the game folder named from elsewhere, and ${#rows[@]} Proton verdicts"
