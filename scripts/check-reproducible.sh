#!/usr/bin/env bash
# Builds the release twice, from two copies of this source tree in two temporary folders, some
# seconds apart, and checks that every file of the two releases (the ZIP, the debug files,
# SHA256SUMS) has the same SHA-256.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows

# Both builds take the release time from the same commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_release() {  # folder
  local copy=$1/dwindler-source
  mkdir -p "$copy"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z | xargs -0 cp --parents -t "$copy"
  else
    tar --exclude=./build -cf - . | tar -xf - -C "$copy"
  fi
  cmake -S "$copy" -B "$copy/build" -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-w64-x86_64-win32.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDWINDLER_TESTS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build "$copy/build" --target release -j"$(nproc)" >/dev/null
  (cd "$copy/build/release" && sha256sum -- *) >"$1/sums"
}

build_release "$work/first"
sleep 2
build_release "$work/second"
cat "$work/first/sums"
if ! diff "$work/first/sums" "$work/second/sums"; then
  echo "FAIL the two builds of the release differ"
  exit 1
fi
echo "reproducible: $(wc -l <"$work/first/sums") files of the release built twice are identical"
