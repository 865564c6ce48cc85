#!/usr/bin/env bash
# Installs what is missing, then builds every configuration and runs every test: the source's
# layout and clang-tidy's checks, the native suite, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests that run on two threads under ThreadSanitizer, and under
# valgrind's memcheck, the Windows build
# with its tests under Wine (in a Wine prefix the tests make and remove), the release built twice
# and compared byte for byte, and each fuzz target for a bounded time ($DWINDLER_FUZZ_SECONDS, 60).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows proof

# Each stage's time, for keeping the whole run short.
stage() {
  local started=$SECONDS
  "$@"
  echo "== stage done in $((SECONDS - started)) s: $*"
}

stage scripts/lint.sh
for workflow in native sanitize tsan memcheck windows; do
  stage cmake --workflow --preset "$workflow"
done
stage scripts/check-reproducible.sh

stage scripts/fuzz.sh "${DWINDLER_FUZZ_SECONDS:-60}"
