#!/usr/bin/env bash
# Runs a Windows program under Wine, headless, in a Wine prefix of our own: $DWINDLER_WINEPREFIX,
# or a folder under the temporary directory (never the home folder's ~/.wine).
set -euo pipefail
export WINEPREFIX="${DWINDLER_WINEPREFIX:-${TMPDIR:-/tmp}/dwindler-wineprefix-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
