#!/usr/bin/env bash
# Builds the Windows release ZIP: build/windows/package/Dwindler-<version>-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows
cmake --preset windows
cmake --build --preset windows -j"$(nproc)" --target Dwindler dwindler-check
cpack --config build/windows/CPackConfig.cmake -B build/windows/package
ls -l build/windows/package/*.zip
