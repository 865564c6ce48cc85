#!/usr/bin/env bash
# Builds the plug-in natively and runs the simulator on the example settings file, in the folder
# build/sim (its Dwindler.ini is the one to edit while `--live` runs). Options go to dwindler-sim.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target dwindler-sim dwindler-check >/dev/null

mkdir -p build/sim
[ -f build/sim/Dwindler.ini ] || cp package/Dwindler.ini build/sim/Dwindler.ini
cd build/sim
echo "Settings: $(pwd)/Dwindler.ini"
# Named, so that only the settings are reported: build/sim is no game folder to check.
../native/tools/dwindler-check Dwindler.ini || true
echo
exec ../native/tools/dwindler-sim "$@"
