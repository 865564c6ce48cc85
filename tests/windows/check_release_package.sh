#!/usr/bin/env bash
# Checks the release as a player and a modder get it: the ZIP, the debug files and SHA256SUMS
# beside it; in the ZIP exactly its nine files, with SHA256SUMS.txt; Dwindler.asi byte for byte
# the DLL the other tests load, stripped, at most 256 KiB, naming its debug file; the three binaries
# of one thread model (win32) throughout; the notices of the statically linked runtime; the Linux
# checker static, executable as unpacked, and printing its report with an empty environment.
set -euo pipefail
export LC_ALL=C  # the lists below are in the C locale's order
package=$1 dll=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
objdump=x86_64-w64-mingw32-objdump

zip="Dwindler-$version-win64.zip"
published=$(cd "$package" && ls | sort | tr '\n' ' ')
[ "$published" = "Dwindler-$version-win64.zip Dwindler.asi.debug DwindlerSettings.exe.debug SHA256SUMS dwindler-check.debug dwindler-check.exe.debug " ] ||
  fail "the release folder holds: $published"
(cd "$package" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(awk '{print $2}' "$package/SHA256SUMS" | sort | tr '\n' ' ')" = \
  "$zip Dwindler.asi.debug DwindlerSettings.exe.debug dwindler-check.debug dwindler-check.exe.debug " ] || fail "SHA256SUMS covers: $(cat "$package/SHA256SUMS")"

mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$package/$zip")
contents=$(cd "$work/unpacked" && find . -mindepth 1 | sort | tr '\n' ' ')
want="./Dwindler.asi ./Dwindler.ini ./DwindlerSettings.exe ./INSTALL.txt ./LICENSE.txt ./SHA256SUMS.txt ./THIRD-PARTY-NOTICES.txt ./dwindler-check.exe ./linux ./linux/dwindler-check "
[ "$contents" = "$want" ] || fail "the ZIP holds: $contents"
(cd "$work/unpacked" && sha256sum --quiet -c SHA256SUMS.txt) || fail "SHA256SUMS.txt does not match"
[ "$(wc -l <"$work/unpacked/SHA256SUMS.txt")" -eq 8 ] || fail "SHA256SUMS.txt covers: $(cat "$work/unpacked/SHA256SUMS.txt")"

cmp -s "$work/unpacked/Dwindler.asi" "$dll" || fail "Dwindler.asi is not the tested DLL"
size=$(stat -c %s "$work/unpacked/Dwindler.asi")
[ "$size" -le 262144 ] || fail "Dwindler.asi is $size bytes, more than 256 KiB"

for binary in Dwindler.asi dwindler-check.exe DwindlerSettings.exe; do
  sections=$("$objdump" -h "$work/unpacked/$binary")
  ! grep -q '\.debug_' <<<"$sections" || fail "$binary still has debug sections"
  grep -q '\.gnu_debuglink' <<<"$sections" || fail "$binary names no debug file"
  "$objdump" -h "$package/$binary.debug" | grep -q '\.debug_info' || fail "$binary.debug has no debug information"
  x86_64-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/link" "$work/unpacked/$binary"
  [ "$(tr '\0' '\n' <"$work/link" | head -n 1)" = "$binary.debug" ] ||
    fail "$binary's debug link does not name $binary.debug"
  # No build folder of this machine may show in what ships.
  ! grep -qF "$(cd "$(dirname "$0")/../.." && pwd)" "$work/unpacked/$binary" "$package/$binary.debug" ||
    fail "$binary or its debug file holds the source folder's path"
  # winpthreads is not linked; if it ever is, its notice must be added to the release.
  ! grep -q winpthread "$work/unpacked/$binary" || fail "$binary links winpthreads"
  # One thread model: every object compiled with the headers of the win32 model's runtime that
  # is linked, none with the posix model's (whose gthreads would call pthread_ functions).
  pthread_symbols=$(x86_64-w64-mingw32-nm "$package/$binary.debug" | grep -c 'pthread_' || true)
  [ "$pthread_symbols" -eq 0 ] || fail "$binary.debug names $pthread_symbols pthread_ symbols"
  include_dirs=$("$objdump" --dwarf=rawline "$package/$binary.debug" |
    grep -oE '/usr/lib/gcc/x86_64-w64-mingw32/[^ ]+' | sort -u)
  grep -q -- '-win32/include' <<<"$include_dirs" || fail "$binary.debug names no win32-model headers"
  ! grep -q -- '-posix/' <<<"$include_dirs" ||
    fail "$binary was compiled with posix-model headers: $(grep -c -- '-posix/' <<<"$include_dirs") folders"
done

# A crash address inside the pass, given as a player's report gives it (an offset into
# Dwindler.asi), comes back as its function and source line from the published debug file.
debug="$package/Dwindler.asi.debug"
base=$("$objdump" -p "$debug" | awk '$1 == "ImageBase" {print "0x" $2}')
pass=$(x86_64-w64-mingw32-nm "$debug" | awk '$3 == "_Z15updatePedScalesv" {print "0x" $1}')
where=$("$(dirname "$0")/../../scripts/symbolize.sh" "$debug" "$(printf '0x%x' $((pass - base + 16)))")
[[ "$where" == "updatePedScales() at /dwindler/src/ped_scaling.cpp:"* ]] ||
  fail "a crash address in the pass reads as: $where"

notices="$work/unpacked/THIRD-PARTY-NOTICES.txt"
grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$notices" || fail "the notices lack the GCC Runtime Library Exception"
grep -q "mingw-w64" "$notices" || fail "the notices lack the mingw-w64 runtime"
grep -q "MIT License" "$work/unpacked/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
# The text files end every line with CRLF, as Windows tools expect, and say what the sources say.
for text in Dwindler.ini INSTALL.txt LICENSE.txt THIRD-PARTY-NOTICES.txt SHA256SUMS.txt; do
  lines=$(wc -l <"$work/unpacked/$text")
  crlf=$(grep -c $'\r$' "$work/unpacked/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CRLF"
done
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tr -d '\r' <"$work/unpacked/Dwindler.ini" | cmp -s - "$source_dir/package/Dwindler.ini" ||
  fail "Dwindler.ini in the ZIP is not the example settings file"

# The Linux checker: static (no C library of the player's system needed), stripped with its debug
# file beside the ZIP, executable as it unpacks, and its report printed with an empty environment
# and no library path, in a folder of its own as a player runs it.
linux_checker=$work/unpacked/linux/dwindler-check
linux_type=$(file -b "$linux_checker")
[[ "$linux_type" == *"ELF 64-bit"*"x86-64"*"statically linked"*"stripped"* ]] ||
  fail "linux/dwindler-check is: $linux_type"
! ldd "$linux_checker" >/dev/null 2>&1 || fail "linux/dwindler-check names shared libraries: $(ldd "$linux_checker")"
[ -x "$linux_checker" ] || fail "linux/dwindler-check does not unpack executable"
unzip -Z "$package/$zip" linux/dwindler-check | grep -q '^-rwxr-xr-x' ||
  fail "the ZIP stores linux/dwindler-check as: $(unzip -Z "$package/$zip" linux/dwindler-check)"
objdump -h "$package/dwindler-check.debug" | grep -q '\.debug_info' || fail "dwindler-check.debug has no debug information"
objcopy --dump-section .gnu_debuglink="$work/linux-link" "$linux_checker"
[ "$(tr '\0' '\n' <"$work/linux-link" | head -n 1)" = dwindler-check.debug ] ||
  fail "linux/dwindler-check's debug link does not name dwindler-check.debug"
! grep -qF "$(cd "$(dirname "$0")/../.." && pwd)" "$linux_checker" "$package/dwindler-check.debug" ||
  fail "linux/dwindler-check or its debug file holds the source folder's path"
mkdir "$work/run"
cp "$work/unpacked/Dwindler.ini" "$work/run/"
status=0
(cd "$work/run" && env -i LD_LIBRARY_PATH= COLUMNS=200 "$linux_checker" </dev/null >"$work/linux.txt" 2>&1) || status=$?
[ "$status" = 0 ] && [ "$(head -n 2 "$work/linux.txt")" = "Settings file: Dwindler.ini
The plug-in uses the values in the file." ] && grep -q '^  PedScaleMale     0.8 ' "$work/linux.txt" ||
  fail "linux/dwindler-check with an empty environment: exit $status, $(cat "$work/linux.txt")"
[ "$(env -i "$linux_checker" --version)" = "dwindler-check $version" ] || fail "linux/dwindler-check --version"
grep -q "linux/dwindler-check is built with Debian's GCC" "$notices" || fail "the notices lack the Linux checker's libraries"
grep -q "GNU Lesser General Public License" "$notices" || fail "the notices lack the C library's licence"

echo "$zip: $contents; Dwindler.asi $size bytes; linux/dwindler-check $(stat -c %s "$linux_checker") bytes; $failures failures"
[ "$failures" -eq 0 ]
