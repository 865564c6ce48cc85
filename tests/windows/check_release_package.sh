#!/usr/bin/env bash
# Builds the release ZIP and checks that it holds exactly the plug-in (as Dwindler.asi, byte for
# byte the DLL the other tests load), the example settings, the checker and the install guide.
set -euo pipefail
build=$1 dll=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
zips=("$work"/out/*.zip)
[ "${#zips[@]}" -eq 1 ] || { echo "FAIL expected one ZIP, got: ${zips[*]}"; exit 1; }

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "${zips[0]}")
contents=$(cd "$work/unpacked" && find . -mindepth 1 | sort | tr '\n' ' ')
want="./Dwindler.asi ./Dwindler.ini ./INSTALL.txt ./dwindler-check.exe "
[ "$contents" = "$want" ] || { echo "FAIL the ZIP holds: $contents"; exit 1; }
cmp "$work/unpacked/Dwindler.asi" "$dll" || { echo "FAIL Dwindler.asi is not the tested DLL"; exit 1; }
echo "$(basename "${zips[0]}"): $contents"
