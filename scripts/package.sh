#!/usr/bin/env bash
# Builds the Windows release ZIP: build/windows/package/Dwindler-<version>-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows
cmake --workflow --preset package
ls -l build/windows/package/*.zip
