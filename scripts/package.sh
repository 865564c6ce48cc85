#!/usr/bin/env bash
# Builds the Windows release in build/package/release: Dwindler-<version>-win64.zip for players,
# the debug files of its two binaries (for turning crash addresses into source lines) and
# SHA256SUMS, all three to be published together.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows
cmake --workflow --preset package
echo
echo "Release files (build/package/release):"
(cd build/package/release && ls -l -- *.zip *.debug SHA256SUMS && echo && cat SHA256SUMS)
