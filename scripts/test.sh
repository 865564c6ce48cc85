#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: the native suite,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build with
# its tests under Wine, and each fuzz target for a bounded time ($DWINDLER_FUZZ_SECONDS, 60).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows proof

cmake --preset native
cmake --build --preset native -j"$(nproc)"
ctest --preset native

cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize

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

scripts/fuzz.sh "${DWINDLER_FUZZ_SECONDS:-60}"
