#!/usr/bin/env bash
# Makes the release from the built binaries, the same bytes from the same source wherever and
# whenever it runs:
#   OUT/Dwindler-VERSION-win64.zip    Dwindler.asi, Dwindler.ini, DwindlerSettings.exe,
#                                     dwindler-check.exe, INSTALL.txt, LICENSE.txt,
#                                     THIRD-PARTY-NOTICES.txt and SHA256SUMS.txt, and
#                                     linux/dwindler-check, the checker for Linux and the Steam
#                                     Deck (static, executable)
#   OUT/Dwindler.asi.debug            debug information of the three binaries, for crash reports
#   OUT/DwindlerSettings.exe.debug
#   OUT/dwindler-check.exe.debug
#   OUT/dwindler-check.debug          ... and of the Linux checker
#   OUT/SHA256SUMS                    checksums of the ZIP and the debug files
# Every file gets the time of the last commit (or $SOURCE_DATE_EPOCH) and fixed permissions, and
# the ZIP lists its entries in a fixed order with no extra attributes.
#
#   make-release.sh OUT VERSION SOURCE_DIR PLUGIN_DLL CHECKER_EXE SETTINGS_EXE RUNTIME_COMPILER \
#                   LINUX_CHECKER LINUX_COMPILER
set -euo pipefail
out=$1 version=$2 source_dir=$3 plugin=$4 checker=$5 window=$6 runtime_compiler=$7
linux_checker=$8 linux_compiler=$9

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
export TZ=UTC LC_ALL=C

rm -rf "$out"
staging="$out/Dwindler-$version-win64"
mkdir -p "$staging"
cp "$plugin" "$staging/Dwindler.asi"
cp "$checker" "$staging/dwindler-check.exe"
cp "$window" "$staging/DwindlerSettings.exe"
cp "$(dirname "$plugin")/Dwindler.asi.debug" "$out/"
cp "$(dirname "$checker")/dwindler-check.exe.debug" "$out/"
cp "$(dirname "$window")/DwindlerSettings.exe.debug" "$out/"
mkdir "$staging/linux"
cp "$linux_checker" "$staging/linux/dwindler-check"
cp "$linux_checker.debug" "$out/dwindler-check.debug"
cp "$source_dir/package/Dwindler.ini" "$source_dir/package/INSTALL.txt" "$staging/"
cp "$source_dir/LICENSE" "$staging/LICENSE.txt"

# The notices of the libraries linked into the binaries, from the copyright files of the Debian
# packages that hold them, as installed on this machine.
notices="$staging/THIRD-PARTY-NOTICES.txt"
{
  echo "Third-party notices"
  echo "==================="
  echo
  echo "Dwindler.asi, dwindler-check.exe and DwindlerSettings.exe are built with MinGW-w64's GCC"
  echo "and contain parts of these libraries, linked statically:"
  echo
  packages=()
  for library in libstdc++.a libgcc.a libgcc_eh.a libmingw32.a libmingwex.a libmsvcrt.a; do
    file=$(readlink -f "$("$runtime_compiler" -print-file-name="$library")")
    package=$(dpkg -S "$file" | head -n 1 | cut -d: -f1)
    echo "  $library  (Debian package $package)"
    packages+=("$package")
  done
  echo
  echo "libstdc++ and libgcc are covered by the GCC Runtime Library Exception; the mingw-w64"
  echo "runtime by the licences listed in its copyright file. Each package's copyright file follows."
  echo
  echo "linux/dwindler-check is built with Debian's GCC and contains parts of these libraries,"
  echo "linked statically:"
  echo
  for library in libstdc++.a libgcc.a libgcc_eh.a libc.a libm.a; do
    file=$(readlink -f "$("$linux_compiler" -print-file-name="$library")")
    package=$(dpkg -S "$file" | head -n 1 | cut -d: -f1)
    echo "  $library  (Debian package $package)"
    packages+=("$package")
  done
  echo
  echo "The GNU C Library is under the GNU Lesser General Public License; Dwindler's own source"
  echo "is published under the MIT licence, so the checker can be relinked against another"
  echo "version of the library by building it from that source (scripts/package.sh)."
  for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
    echo
    echo "==== $package: /usr/share/doc/$package/copyright ===="
    echo
    cat "/usr/share/doc/$package/copyright"
  done
} >"$notices"

# The text files with Windows line ends, as Notepad and other Windows tools expect them.
for text in Dwindler.ini INSTALL.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  sed -i 's/\r$//; s/$/\r/' "$staging/$text"
done

contents=(Dwindler.asi Dwindler.ini DwindlerSettings.exe dwindler-check.exe INSTALL.txt LICENSE.txt THIRD-PARTY-NOTICES.txt
  linux/dwindler-check)
# With Windows line ends like the other text files; sha256sum -c reads them all the same.
(cd "$staging" && sha256sum "${contents[@]}" | sed 's/$/\r/' >SHA256SUMS.txt)
contents+=(SHA256SUMS.txt)

chmod 644 "$staging"/*.* "$out"/*.debug
chmod 755 "$staging/linux" "$staging/linux/dwindler-check"  # a player runs it as it unpacks
touch -d "@$SOURCE_DATE_EPOCH" "$staging"/* "$staging"/linux/* "$out"/*.debug
zip_name="Dwindler-$version-win64.zip"
(cd "$staging" && zip -X -D -q "../$zip_name" "${contents[@]}")
chmod 644 "$out/$zip_name"
touch -d "@$SOURCE_DATE_EPOCH" "$out/$zip_name"
rm -rf "$staging"
(cd "$out" && sha256sum "$zip_name" Dwindler.asi.debug DwindlerSettings.exe.debug dwindler-check.exe.debug \
  dwindler-check.debug >SHA256SUMS)
