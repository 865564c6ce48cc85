#!/usr/bin/env bash
# Checks the plug-in DLL as a player gets it: 64-bit, imports only from KERNEL32.dll, msvcrt.dll
# and ScriptHookRDR2.dll, from the host exactly its seven operations, and exports nothing.
set -euo pipefail
dll=$1 def_file=$2
dump=$(x86_64-w64-mingw32-objdump -p "$dll")
fail() { echo "$dll: $*" >&2; exit 1; }

grep -q 'file format pei-x86-64' <<<"$dump" || fail "is not a 64-bit Windows library"

libraries=$(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort | tr '\n' ' ')
[ "$libraries" = "KERNEL32.dll ScriptHookRDR2.dll msvcrt.dll " ] ||
  fail "imports from: $libraries"

host_imports=$(awk '/DLL Name:/ {host = ($3 == "ScriptHookRDR2.dll"); next}
                    host && NF == 0 {host = 0}
                    host && $1 ~ /^[0-9a-f]+$/ {print $3}' <<<"$dump" | sort)
# The decorated names of the import library's .def ("plain == "decorated"" lines).
expected=$(awk '$2 == "==" { gsub(/"/, "", $3); print $3 }' "$def_file" | sort)
[ "$(wc -l <<<"$expected")" -eq 7 ] || fail "expected 7 host operations in $def_file"
[ "$host_imports" = "$expected" ] || fail "host imports differ:
$(diff <(echo "$expected") <(echo "$host_imports") || true)"

# The linker may leave an export directory with no entries; it must name nothing.
exported=$(awk '/\[Ordinal\/Name Pointer\] Table/ {listing = 1; next}
                listing && NF == 0 {listing = 0}
                listing {print}' <<<"$dump")
[ -z "$exported" ] || fail "exports: $exported"
echo "$dll: 64-bit; imports KERNEL32.dll, msvcrt.dll and the 7 host operations; exports nothing"
