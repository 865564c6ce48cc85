#!/usr/bin/env bash
# dwindler-check as a player runs it: which file it reads, its exit status and its JSON.
set -euo pipefail
check=$1 example=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
expect_status() {  # expected-status description command...
  local want=$1 what=$2; shift 2
  local got=0
  "$@" >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $what: exit status $got, want $want"; cat "$work/out" "$work/err"; failures=$((failures + 1))
  fi
}

expect_status 1 "no Dwindler.ini in the current folder" "$check"
grep -q "There is no settings file at Dwindler.ini" "$work/out" || { echo "FAIL missing-file note"; failures=$((failures + 1)); }

cp "$example" Dwindler.ini
expect_status 0 "the example settings" "$check"
grep -q "The plug-in uses the values in the file." "$work/out" || { echo "FAIL example not clean"; cat "$work/out"; failures=$((failures + 1)); }
grep -q "No problems found." "$work/out" || { echo "FAIL example has a diagnosis"; cat "$work/out"; failures=$((failures + 1)); }

printf '[SETTINGS]\nPedScaleMale=0,8\nPedScaleFemale=x\n' >other.ini
expect_status 1 "a file given by name" "$check" other.ini
grep -q "PedScaleFemale is \"x\"" "$work/out" || { echo "FAIL other.ini not read"; failures=$((failures + 1)); }
mkdir -p sub && cp other.ini sub/
expect_status 1 "a file in a folder" "$check" --json sub/other.ini
grep -q '"source":"fallback"' "$work/out" || { echo "FAIL json source"; cat "$work/out"; failures=$((failures + 1)); }
if command -v jq >/dev/null; then
  jq -e '.values.pedScaleMale.bits == "0x3F000000" and (.diagnosis | length) >= 1' "$work/out" >/dev/null ||
    { echo "FAIL json is not what it should be"; cat "$work/out"; failures=$((failures + 1)); }
fi

expect_status 2 "an unreadable path" "$check" does-not-exist.ini
expect_status 2 "a folder as the path" "$check" sub
expect_status 2 "an unknown option" "$check" --verbose
expect_status 2 "two files" "$check" a.ini b.ini
expect_status 0 "--help" "$check" --help

echo "$failures failures"
[ "$failures" -eq 0 ]
