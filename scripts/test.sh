#!/usr/bin/env bash
# Sets up a fresh machine, builds everything (module, tests, benchmarks, the SDK's validator)
# and runs every test. The editor tests open real X11 windows, so ctest runs under Xvfb.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${ZK_BUILD_DIR:-$repo/build}
jobs=$(nproc)

"$repo/scripts/deps.sh"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
