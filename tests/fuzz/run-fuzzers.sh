#!/usr/bin/env bash
# Fuzzes every target of a ZK_FUZZ build for a bounded time, a few targets at once, each
# starting from its committed seed corpus. The seed folders are only read: what the fuzzer adds
# goes to <build>/fuzz-runs. Fails when any target reports a crash, a sanitizer report, a
# broken check, a leak or a timeout; the input that caused it is kept in <build>/fuzz-runs.
#
# Usage: run-fuzzers.sh <build dir> [seconds per target (60)] [targets at once (2)]
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-60}
jobs=${3:-2}
list="$build/zk_fuzzers.txt"
work="$build/fuzz-runs"

if [ ! -f "$list" ]; then
  echo "no $list: configure $build with -DZK_FUZZ=ON and build the target zk_fuzzers" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"

# One target: its log and the inputs it adds live in $work under its name.
fuzz_one() {
  local exe=$1 seeds=$2
  local name
  name=$(basename "$exe")
  mkdir -p "$work/$name.corpus"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name.corpus" "$seeds" > "$work/$name.log" 2>&1
}

names=()
running=0
failed=0
while read -r exe seeds; do
  [ -n "$exe" ] || continue
  names+=("$(basename "$exe")")
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$exe" "$seeds" &
  running=$((running + 1))
done < "$list"
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

echo "Fuzzing, $seconds s per target:"
for name in "${names[@]}"; do
  log="$work/$name.log"
  executions=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ { print $2 }' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
  printf '  %-28s %10s executions  %7s exec/s  %s\n' "$name" "${executions:-?}" "${rate:-?}" \
    "$coverage"
  if grep -q -e '==ERROR' -e 'fuzz check failed' -e 'SUMMARY: libFuzzer' -e 'runtime error' "$log"; then
    failed=1
    echo "  --- $name found a fault; its log ends:" >&2
    tail -n 40 "$log" >&2
    ls "$work" | grep -e "^$name-" >&2 || true
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "Fuzzing found a fault (inputs and logs in $work)" >&2
  exit 1
fi
echo "Fuzzing found no fault"
