#!/usr/bin/env bash
# Turns a crash address from a player's report, given as an offset into the module
# ("Dwindler.asi+0x1a2b" gives 0x1a2b), into function, source file and line, with the debug file
# published beside the release ZIP:
#
#   scripts/symbolize.sh Dwindler.asi.debug 0x1a2b [0x...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/symbolize.sh DEBUG_FILE OFFSET..." >&2; exit 2; }
debug_file=$1; shift
# The debug file keeps the addresses of the linked image: the module's base plus the offset.
image_base=$(x86_64-w64-mingw32-objdump -p "$debug_file" | awk '$1 == "ImageBase" {print "0x" $2}')
addresses=()
for offset in "$@"; do addresses+=("$(printf '0x%x' $((image_base + offset)))"); done
x86_64-w64-mingw32-addr2line -e "$debug_file" -f -C -i -p "${addresses[@]}"
