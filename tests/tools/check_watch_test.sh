#!/usr/bin/env bash
# dwindler-check --watch as a player uses it: the checker watches Dwindler.ini, the file is
# rewritten twice, the second time at once after the first report (within a second of the last
# read, with the same size), and Ctrl-C ends the watch with exit status 0. Each report must show
# what the file held, in order; in JSON, one object a line, each valid against the schema.
#   check_watch_test.sh SCHEMA EXAMPLE_INI CHECKER [RUNNER...]
# (EXAMPLE_INI: the example settings file, whose PedScaleMale is 0.8; RUNNER: how to start the
# checker, such as Wine.)
set -euo pipefail
# The report unwrapped, so that whole sentences can be matched.
export COLUMNS=1000
schema=$1 example=$2 checker=$3; shift 3
runner=("$@")
validate=$(cd "$(dirname "$0")" && pwd)/validate_report_json.sh
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

settings() {  # male scale: the example file with that PedScaleMale, written in place
  sed "s/^PedScaleMale=0\.8/PedScaleMale=$1/" "$example" >Dwindler.ini.new
  cat Dwindler.ini.new >Dwindler.ini
}

# Each run of the checker writes to files of its own, made new for it: a wait never finds what an
# earlier run wrote before the new one has even started.
run=0
start_watch() {  # checker arguments...
  run=$((run + 1))
  out=out$run.txt err=err$run.txt
  "${runner[@]}" "$checker" "$@" </dev/null >"$out" 2>"$err" &
  pid=$!
}

# Waits until this run's output holds `count` lines that match the pattern, a minute at most.
wait_for() {  # pattern count
  for _ in $(seq 1 600); do
    [ "$(grep -c -- "$1" "$out" || true)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "no $2 lines with: $1"
  cat "$out" "$err"
  return 1
}

stop_watch() {
  kill -INT "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the watch ended with exit status $status, not 0"
}

# Text: the report, the watch line, then a separator and a report for each change.
settings 0.8
start_watch --watch
wait_for '^Watching Dwindler.ini: save it' 1
settings 0.3
wait_for '^  PedScaleMale     0.3 ' 1
settings 0.4
wait_for '^  PedScaleMale     0.4 ' 1
stop_watch
tr -d '\r' <"$out" >text.txt
[ "$(grep -c '^--- [0-9][0-9]:[0-9][0-9]:[0-9][0-9]  Dwindler.ini changed ---$' text.txt)" -eq 2 ] ||
  fail "two time-stamped separators"
order=$(grep -o '^  PedScaleMale     [0-9.]*' text.txt | awk '{print $2}' | tr '\n' ' ')
[ "$order" = "0.8 0.3 0.4 " ] || fail "reports in the order of the edits: $order"
[ "$(grep -c '^Install (this folder):$' text.txt)" -eq 3 ] ||
  fail "every report carries the install check"
# Standard input is no console here: the prompt offers Ctrl-C alone.
grep -qx 'Watching Dwindler.ini: save it and the new verdict appears here, as the plug-in reads it every two seconds. Press Ctrl-C to stop.' text.txt ||
  fail "the prompt offers Enter without a console to press it in"

# No settings file at all: the watch still runs, and Ctrl-C ends it with 0.
rm -f Dwindler.ini
start_watch --watch
wait_for '^Watching Dwindler.ini: save it' 1
stop_watch

# JSON Lines: one object a line, nothing else.
settings 0.8
start_watch --watch --json
wait_for '"pedScaleMale":{"value":0.8' 1
settings 0.3
wait_for '"pedScaleMale":{"value":0.3' 1
settings 0.4
wait_for '"pedScaleMale":{"value":0.4' 1
stop_watch
tr -d '\r' <"$out" >lines.json
[ "$(wc -l <lines.json)" -eq 3 ] || fail "three JSON lines: $(cat lines.json)"
"$validate" "$schema" lines.json || fail "a JSON line breaks the schema"

# Natively: SIGTERM ends a watch with 0, and so does the end of terminal input (Ctrl-D); on a
# terminal the prompt offers Enter.
if [ ${#runner[@]} -eq 0 ]; then
  settings 0.8
  start_watch --watch
  wait_for '^Watching Dwindler.ini: save it' 1
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "SIGTERM ended the watch with exit status $status, not 0"

  python3 - "$checker" >pty.txt <<'PY' || fail "Ctrl-D on a terminal did not end the watch with 0: $(cat pty.txt)"
import os, pty, sys, time
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "--watch"])
seen = b""
deadline = time.time() + 20
while b"to stop." not in seen and time.time() < deadline:
    seen += os.read(fd, 4096)
sys.stdout.write(seen.decode(errors="replace"))
os.write(fd, b"\x04")
for _ in range(200):
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        sys.exit(0 if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0 else 1)
    time.sleep(0.1)
os.kill(pid, 9)
sys.exit(1)
PY
  tr -d '\r' <pty.txt | grep -q 'Press Enter or Ctrl-C to stop.$' ||
    fail "on a terminal the prompt offers Enter"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
