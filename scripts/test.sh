#!/usr/bin/env bash
# Sets up a fresh machine, builds everything (module, tests, benchmarks, the SDK's validator)
# and runs every test, in four flavours of the build:
#   release  the normal Release build and all of its tests;
#   asan     the same tests with AddressSanitizer and UndefinedBehaviorSanitizer on the
#            module's own code (LeakSanitizer included);
#   fuzz     the fuzz targets with libFuzzer (clang): the seed corpus, then a bounded run of
#            each target;
#   tsan     the processor tests, among them the thread test, under ThreadSanitizer.
# Any test failure or sanitizer report fails the run. The editor tests open real X11 windows,
# so ctest runs under Xvfb.
#
# Environment: ZK_BUILD_DIR, ZK_ASAN_BUILD_DIR, ZK_FUZZ_BUILD_DIR, ZK_TSAN_BUILD_DIR pick the
# build folders (default build, build-asan, build-fuzz, build-tsan); ZK_FLAVOURS the flavours
# to run (default "release asan fuzz tsan"); ZK_FUZZ_SECONDS the time per fuzz target (60).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
flavours=${ZK_FLAVOURS:-release asan fuzz tsan}
fuzz_seconds=${ZK_FUZZ_SECONDS:-60}
passed=0

"$repo/scripts/deps.sh" --tests

# configure_and_build <build dir> <target, or "" for all> [cmake options...]
# Tests are switched on explicitly: scripts/install.sh configures the same default folder
# without them.
configure_and_build() {
  local dir=$1 target=$2
  shift 2
  cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZK_BUILD_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs" ${target:+--target "$target"}
}

# run_ctest <build dir> [ctest options...]: fails on any failed test; counts the passed ones.
run_ctest() {
  local dir=$1
  shift
  local log="$dir/ctest.log"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 "$@" 2>&1 | tee "$log"
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
  passed=$((passed + ${count:-0}))
}

for flavour in $flavours; do
  echo "=== $flavour"
  case $flavour in
    release)
      dir=${ZK_BUILD_DIR:-$repo/build}
      configure_and_build "$dir" "" -DZK_BUILD_BENCHMARKS=ON
      run_ctest "$dir"
      ;;
    asan)
      dir=${ZK_ASAN_BUILD_DIR:-$repo/build-asan}
      configure_and_build "$dir" "" -DZK_SANITIZE=address,undefined -DZK_BUILD_BENCHMARKS=OFF
      run_ctest "$dir"

      ;;
    fuzz)
      dir=${ZK_FUZZ_BUILD_DIR:-$repo/build-fuzz}
      configure_and_build "$dir" zk_fuzzers -DCMAKE_C_COMPILER=clang-14 \
        -DCMAKE_CXX_COMPILER=clang++-14 -DZK_FUZZ=ON -DZK_SANITIZE=address,undefined \
        -DZK_BUILD_BENCHMARKS=OFF
      run_ctest "$dir" -L fuzz
      "$repo/tests/fuzz/run-fuzzers.sh" "$dir" "$fuzz_seconds" "$jobs"
      ;;
    tsan)
      dir=${ZK_TSAN_BUILD_DIR:-$repo/build-tsan}
      configure_and_build "$dir" zk_processor_tests -DZK_SANITIZE=thread -DZK_BUILD_BENCHMARKS=OFF
      run_ctest "$dir" -L processor
      ;;
    *)
      echo "unknown flavour: $flavour" >&2
      exit 2
      ;;
  esac
done

echo "Every test of the flavours $flavours passed."
echo "ctest: $passed passed, 0 failed"
