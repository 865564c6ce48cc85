#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time (seconds per target: $1, default
# 60), seeded with the INI files of the tests, and the store-file and PE readers with the seeds in
# fuzz/seeds. Longer runs: scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh proof
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in profile_string_fuzz load_settings_fuzz ped_scaling_fuzz settings_writer_fuzz \
              store_files_fuzz file_version_fuzz; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  case $target in
    # Seeds of the shapes these readers take: store files, and PE files (the fuzz targets
    # themselves are ELF, so the seeds are the small PE files the tests write).
    store_files_fuzz) cp fuzz/seeds/store/* "$corpus/" ;;
    file_version_fuzz) cp fuzz/seeds/pe/* "$corpus/" ;;
    *) cp tests/ini_diff/corpus/*.ini package/Dwindler.ini "$corpus/" ;;
  esac
  echo "== $target: $seconds s"
  # Absolute paths: the targets move into a folder of their own.
  if ! "$PWD/build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=16384 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$corpus" \
        >"$work/$target.log" 2>&1; then
    status=1
    tail -n 60 "$work/$target.log"
  fi
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/$target.log")
  found=$(grep -c -E 'ERROR: |property violated' "$work/$target.log" || true)
  echo "$target: ${runs:-?} executions, corpus $(find "$corpus" -type f | wc -l) inputs, findings: $found"
done
exit "$status"
