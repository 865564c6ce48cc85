#!/usr/bin/env bash
# The writer's result read by Windows: each corpus file is written with the shipped checker's
# --set under Wine, once for a scale and once for Enabled. Then
# - the checker's own report (Wine's GetPrivateProfileStringA) must show the value set, and the
#   file's values in use, not the fallback set;
# - the system's lookup (the probe built for Windows) and ours (the probe built natively) must
#   read every key of the written file alike, except for the files Wine is known to read
#   differently from Windows (the known-differences list).
#   compare_set_lookups.sh CHECKER NATIVE_PROBE WINDOWS_PROBE CORPUS KNOWN
set -euo pipefail
checker=$1 native_probe=$2 windows_probe=$3 corpus=$4 known=$5
wine_run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/written" "$work/run"

# setting: name, KEY=VALUE, the jq test of the report that says it holds
settings=(
  "scale PedScaleMale=0.6 .values.pedScaleMale.bits==\"0x3F19999A\""
  "enabled Enabled=false .values.enabled==false"
)
failures=0
written=()
# Wine is not Windows for the files it is known to read differently: there, Wine's reading of the
# written file is shown, not judged.
is_known() { awk -v f="$1" '$1 == f {found=1} END {exit !found}' "$known"; }

for file in "$corpus"/*.ini; do
  name=$(basename "$file")
  for entry in "${settings[@]}"; do
    read -r label assignment holds <<<"$entry"
    cp "$file" "$work/run/Dwindler.ini"
    status=0
    (cd "$work/run" && "$wine_run" "$checker" --json --set "$assignment" Dwindler.ini \
      </dev/null >report.json 2>err.txt) || status=$?
    if [ "$status" = 2 ] || [ -s "$work/run/err.txt" ]; then
      echo "FAIL $name $assignment: exit $status, $(tr -d '\r' <"$work/run/err.txt")"
      failures=$((failures + 1))
      continue
    fi
    if is_known "$name"; then
      echo "known difference $name $assignment: Wine reads $(jq -c '{source, values: {enabled: .values.enabled, pedScaleMale: .values.pedScaleMale.value}}' "$work/run/report.json")"
    elif [ "$status" != 0 ] || ! jq -e "$holds and .source == \"file\"" "$work/run/report.json" >/dev/null; then
      # Once in a CI run, a report right after a write did not show the value; the file, read
      # again by a new process, did. The first report is shown; the second decides.
      echo "note: $name $assignment: the report after the write (exit $status) does not show the value:"
      cut -c1-600 "$work/run/report.json"
      od -c "$work/run/Dwindler.ini" | head -n 12
      status=0
      (cd "$work/run" && "$wine_run" "$checker" --json Dwindler.ini </dev/null >again.json 2>/dev/null) ||
        status=$?
      if [ "$status" != 0 ] || ! jq -e "$holds and .source == \"file\"" "$work/run/again.json" >/dev/null; then
        echo "FAIL $name $assignment: Windows does not read the value set (exit $status)"
        cut -c1-600 "$work/run/again.json"
        failures=$((failures + 1))
      fi
    fi
    cp "$work/run/Dwindler.ini" "$work/written/$label-$name"
    written+=("$label-$name")
  done
done

(cd "$work/written" && "$native_probe" "${written[@]}") >"$work/native.txt"
(cd "$work/written" && "$wine_run" "$windows_probe" "${written[@]}") | tr -d '\r' >"$work/windows.txt"
same=0
for name in "${written[@]}"; do
  original=${name#*-}
  if diff <(grep "^$name " "$work/native.txt") <(grep "^$name " "$work/windows.txt") >"$work/diff"; then
    same=$((same + 1))
  elif is_known "$original"; then
    echo "known difference $original (written as $name)"
  else
    echo "FAIL $name: our lookup and the Windows lookup read the written file differently"
    head -n 8 "$work/diff"
    failures=$((failures + 1))
  fi
done
echo "${#written[@]} files written under Wine; $same read alike by both lookups; $failures failures"
[ "$failures" -eq 0 ]
