#!/usr/bin/env bash
# Compiles our declarations of the host's operations as an MSVC compiler would, and checks that
# the decorated names it gives are exactly the import names in our .def file, each mapped from
# its own plain name.
set -euo pipefail
src_dir=$1 def_file=$2 probe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clang++-14 --target=x86_64-pc-windows-msvc -std=c++20 -I"$src_dir" -c "$probe" -o "$work/probe.obj"
llvm-nm-14 --undefined-only "$work/probe.obj" | awk '{print $2}' | sort >"$work/declared"

# "plain == "decorated"" lines; the decorated name must start with ?plain@@.
awk '$2 == "==" { gsub(/"/, "", $3); print $1, $3 }' "$def_file" >"$work/pairs"
while read -r plain decorated; do
  case "$decorated" in
    "?$plain@@"*) ;;
    *) echo "mismatch: $plain is imported as $decorated" >&2; exit 1 ;;
  esac
done <"$work/pairs"
awk '{print $2}' "$work/pairs" | sort >"$work/imported"

if ! diff -u "$work/declared" "$work/imported"; then
  echo "the declarations in src/host and the import names in $def_file differ" >&2
  exit 1
fi
echo "$(wc -l <"$work/declared") host operations: declarations and import names agree"
