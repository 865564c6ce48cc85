#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: the native suite,
# then the Windows build with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows

cmake --preset native
cmake --build --preset native -j"$(nproc)"
ctest --preset native

# Wine gets a prefix of its own in a temporary folder, made up front and removed at the end.
wine_home=$(mktemp -d)
export DWINDLER_WINEPREFIX="$wine_home/prefix"
cleanup() {
  WINEPREFIX="$DWINDLER_WINEPREFIX" wineserver -k 2>/dev/null || true
  rm -rf "$wine_home"
}
trap cleanup EXIT
scripts/wine-run.sh wineboot --init >/dev/null 2>&1 || true

cmake --preset windows
cmake --build --preset windows -j"$(nproc)"
ctest --preset windows
