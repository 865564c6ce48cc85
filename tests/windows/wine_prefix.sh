#!/usr/bin/env bash
# The Wine prefix of the Windows tests, as a CTest fixture:
#   wine_prefix.sh setup PREFIX    creates it, with a server that stays up until the cleanup, so
#                                  that no test meets a server on its way out between two tests
#   wine_prefix.sh cleanup PREFIX  stops its server and removes it
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all
case "$action" in
  setup)
    mkdir -p "$prefix"
    wineserver -p </dev/null >/dev/null 2>&1
    # The processes Wine starts for the prefix outlive this script: they must not hold its output.
    DWINDLER_WINEPREFIX=$prefix "$(dirname "$0")/../../scripts/wine-run.sh" wineboot --init \
      </dev/null >/dev/null 2>&1
    ;;
  cleanup)
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    ;;
esac
