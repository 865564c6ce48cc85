#!/usr/bin/env bash
# Runs a Windows program under Wine with a terminal as its console (util-linux's `script` gives
# it one), its output going to a file that is shown afterwards, free of the terminal's codes.
# The exit status is the program's.
#   run_with_console.sh PROGRAM [ARGS...]
set -euo pipefail
wine_run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
command=$(printf '%q ' "$wine_run" "$@")
status=0
script -qec "$command >$(printf '%q' "$log") 2>&1" /dev/null >/dev/null || status=$?
tr -d '\r' <"$log"
exit "$status"
