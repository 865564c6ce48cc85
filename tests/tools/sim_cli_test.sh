#!/usr/bin/env bash
# dwindler-sim as a user runs it: virtual cycles, options, and live mode with an edit and Ctrl-C.
set -euo pipefail
sim=$1 example=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL $*"; exit 1; }

cp "$example" Dwindler.ini
"$sim" --peds 400 --seed 2 --cycles 3 >out.txt
cat out.txt
[ "$(grep -c '^ *[0-9]' out.txt)" -eq 3 ] || fail "three cycle rows"
grep -q '^    1     0.0s  off ' out.txt || fail "the first cycle makes no pass"
grep -Eq '^    2 +[0-9.]+s   on  [0-9]+ x 0.8 +[0-9]+ x 0.7 +[0-9]+ x 1.5 +1 ' out.txt ||
  fail "the second cycle applies the example settings"
# Cycles start one wait apart, whatever its length.
starts=$(awk '$1 ~ /^[0-9]+$/ {sub(/s$/, "", $2); print $2}' out.txt | tr '\n' ' ')
awk -v s="$starts" 'BEGIN {split(s, t, " "); exit !(t[2] > 0 && t[3] == 2 * t[2])}' ||
  fail "cycles one wait apart: $starts"

grep -qx "key: cycle 1 is off because the settings are first read after its pass; natives counts the native calls of a pass (1 + 3 per human + 2 per animal + 1); player is the one scale given to the player's own ped" out.txt ||
  fail "the key under the table"

# The default run edits the file once, in virtual time: the third pass still has the old value,
# the fourth the new one; the file is as it was afterwards.
"$sim" >default.txt
cat default.txt
grep -Eq '^    3 +4.0s   on  [0-9]+ x 0.8 ' default.txt || fail "the third pass has the old value"
grep -Eq '^          3.0s  edit: PedScaleMale=0.4 saved; the next load reads it, and the pass after that applies it$' default.txt ||
  fail "the edit is shown where it happens"
grep -Eq '^    4 +6.0s   on  [0-9]+ x 0.4 ' default.txt || fail "the fourth pass applies the edit"
cmp -s Dwindler.ini "$example" || fail "the file is put back as it was"

[ "$("$sim" --version)" = "dwindler-sim $version" ] || fail "--version"
"$sim" --help >help.txt || fail "--help exits 0"
grep -q -- "--cycles K" help.txt && grep -q "simulated script host" help.txt || fail "--help text"

"$sim" --peds 3000 --cycles 2 >big.txt || fail "a world larger than the list"
grep -q '^    2 ' big.txt || fail "big world runs"

for bad in "--peds" "--peds -1" "--cycles 0" "--seed x" "--what"; do
  # shellcheck disable=SC2086
  if "$sim" $bad >/dev/null 2>&1; then fail "accepted: $bad"; fi
done

# Live mode: real two-second waits; an edit shows in a later cycle; SIGINT ends it cleanly.
"$sim" --live --peds 50 >live.txt &
pid=$!
sleep 1
sed -i 's/^PedScaleMale=0.8/PedScaleMale=0.3/' Dwindler.ini
for _ in $(seq 1 100); do
  grep -q ' x 0.3 ' live.txt && break
  sleep 0.1
done
kill -INT "$pid"
status=0
wait "$pid" || status=$?
cat live.txt
[ "$status" -eq 0 ] || fail "live mode exits 0 on Ctrl-C, got $status"
grep -q '^stopped$' live.txt || fail "live mode says it stopped"
grep -q ' x 0.3 ' live.txt || fail "the edit reached a later cycle"
echo "simulator: all checks passed"
