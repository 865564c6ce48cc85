#!/usr/bin/env bash
# Runs the lookup probe built natively (our lookup) and for Windows (the system's lookup, under
# Wine) over every corpus file, and compares what they return. A file whose results differ must
# be listed, with the reason, in the known-differences file ("file  reason" lines); a listed
# file must still differ.
set -euo pipefail
native_probe=$1 windows_probe=$2 corpus=$3 known=$4
wine_run=$(dirname "$0")/../../scripts/wine-run.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=("$corpus"/*.ini)

(cd "$work" && mkdir native windows)
(cd "$work/native" && "$native_probe" --missing "${files[@]}") >"$work/native.txt"
(cd "$work/windows" && "$wine_run" "$windows_probe" --missing "${files[@]}") | tr -d '\r' >"$work/windows.txt"

status=0
same=0
for name in --missing $(cd "$corpus" && ls -- *.ini); do
  listed=$(awk -v f="$name" '$1 == f' "$known")
  if diff <(grep -F -- "$name " "$work/native.txt" | grep "^$name ") \
          <(grep -F -- "$name " "$work/windows.txt" | grep "^$name ") >"$work/diff"; then
    same=$((same + 1))
    if [ -n "$listed" ]; then
      echo "FAIL $name: listed as a known difference, but both lookups agree"
      status=1
    fi
  elif [ -n "$listed" ]; then
    echo "known difference $name: ${listed#"$name"}"
  else
    echo "FAIL $name: our lookup and the Windows lookup differ"
    cut -c1-160 "$work/diff" | head -n 12
    echo
    status=1
  fi
done
lines=$(wc -l <"$work/native.txt")
echo "$same files read alike; $lines lookups compared"
exit "$status"
