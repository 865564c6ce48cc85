#!/usr/bin/env bash
# Reads the version resources of the three binaries from the release ZIP under
# Wine and compares them with the project version; runs the packaged checker as a player would:
# --version, and with standard input closed (it must never wait for a key then).
set -euo pipefail
zip=$1 probe=$2 version=$3
wine_run=$(dirname "$0")/../../scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unzip -q "$zip" Dwindler.asi dwindler-check.exe DwindlerSettings.exe
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

expect_resource() {  # file description
  local file=$1 description=$2 stem=${1%.*}
  "$wine_run" "$probe" "$file" | tr -d '\r' >"$file.txt" || fail "$file: $(cat "$file.txt")"
  printf '%s\n' "Fixed FileVersion=$version.0" "FileVersion=$version" "ProductVersion=$version" \
    "ProductName=Dwindler" "FileDescription=$description" "OriginalFilename=$file" \
    "InternalName=$stem" >"$file.want"
  grep -v '^LegalCopyright=' "$file.txt" | diff "$file.want" - || fail "$file's version resource"
  grep -q '^LegalCopyright=Copyright (c) 2026' "$file.txt" || fail "$file's LegalCopyright"
}
expect_resource Dwindler.asi "Dwindler: sizes every character of the game by kind"
expect_resource dwindler-check.exe "Dwindler settings checker"
expect_resource DwindlerSettings.exe "Dwindler settings window"

shown=$("$wine_run" dwindler-check.exe --version | tr -d '\r')
[ "$shown" = "dwindler-check $version" ] || fail "--version says: $shown"

# No Dwindler.ini here: exit status 1, and no wait for Enter with standard input closed.
status=0
timeout 60 "$wine_run" dwindler-check.exe <&- >out.txt 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "with standard input closed: exit $status (124: it waited)"
grep -q "There is no settings file" out.txt || fail "with standard input closed: $(cat out.txt)"
! grep -q "Press Enter" out.txt || fail "asked for Enter though nobody can press it"

echo "version $version in the three resources and --version; $failures failures"
[ "$failures" -eq 0 ]
