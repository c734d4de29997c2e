#!/usr/bin/env bash
# Sets up a fresh machine, builds everything (module, tests, benchmarks, the SDK's validator)
# and runs every test, in four flavours of the build:
#   release  the normal Release build and all of its tests;
#   asan     the same tests with AddressSanitizer and UndefinedBehaviorSanitizer on the
#            module's own code (LeakSanitizer included);
#   fuzz     the fuzz targets with libFuzzer (clang): the seed corpus, then a bounded run of
#            each target;
#   tsan     the processor tests, among them the thread test, under ThreadSanitizer.
# Any test failure or sanitizer report fails the run, and so does any test that did not run
# (skipped, disabled, not run): deps.sh --tests installs what every test needs. The editor
# tests open real X11 windows, so ctest runs under Xvfb. The last line counts the tests of all
# flavours: "ctest: N passed, N failed, N skipped".
#
# Environment: ZK_BUILD_DIR, ZK_ASAN_BUILD_DIR, ZK_FUZZ_BUILD_DIR, ZK_TSAN_BUILD_DIR pick the
# build folders (default build, build-asan, build-fuzz, build-tsan); ZK_FLAVOURS the flavours
# to run (default "release asan fuzz tsan"); ZK_FUZZ_SECONDS the time per fuzz target (60);
# ZK_SDK_DIR the SDK folder (default .deps/vst3sdk; see deps.sh).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
flavours=${ZK_FLAVOURS:-release asan fuzz tsan}
fuzz_seconds=${ZK_FUZZ_SECONDS:-60}
# Absolute, so that deps.sh and CMake read the same folder; given to CMake every time, as a
# build folder keeps the SDK folder it was first configured with.
ZK_SDK_DIR=$(realpath -m -- "${ZK_SDK_DIR:-$repo/.deps/vst3sdk}")
export ZK_SDK_DIR
passed=0
failed=0
skipped=0

"$repo/scripts/deps.sh" --tests

# configure_and_build <build dir> <target, or "" for all> [cmake options...]
# Tests are switched on explicitly: scripts/install.sh configures the same default folder
# without them.
configure_and_build() {
  local dir=$1 target=$2
  shift 2
  cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=Release "-DZK_SDK_DIR=$ZK_SDK_DIR" -DZK_BUILD_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs" ${target:+--target "$target"}
}

summary() {
  echo "ctest: $passed passed, $failed failed, $skipped skipped"
}

# junit_counts <report>: "passed failed skipped" from ctest's JUnit report. ctest's own summary
# counts a skipped test (a GoogleTest skip, through the SKIP_REGULAR_EXPRESSION that
# gtest_discover_tests sets) as passed, and its report's "skipped" takes in tests that could
# not start, which ctest counts as failed; so each test case is classed by its status here:
# run is passed, fail is failed, notrun is skipped only when a skip property matched, and
# disabled is skipped. Names and output are escaped in the report, so each test case starts a
# line of its own. Fails when the classes do not add up to the report's number of tests.
junit_counts() {
  awk '
    function close_case() {
      if (!open) return
      if (status == "run") passed++
      else if (status == "disabled" || (status == "notrun" && skip)) skipped++
      else failed++
      open = 0
    }
    # The attributes of the test suite, a line each, come before the first test case.
    !cases && /^[ \t]*tests="[0-9]+"/ {
      match($0, /tests="[0-9]+"/)
      total = substr($0, RSTART + 7, RLENGTH - 8)
    }
    /^[ \t]*<testcase / {
      close_case()
      cases = open = 1
      skip = 0
      status = ""
      if (match($0, / status="[a-z]*"/)) status = substr($0, RSTART + 9, RLENGTH - 10)
      next
    }
    open && /^[ \t]*<skipped message="SKIP_(REGULAR_EXPRESSION_MATCHED|RETURN_CODE=)/ { skip = 1 }
    END {
      close_case()
      if (total == "" || passed + failed + skipped != total) exit 1
      print passed + 0, failed + 0, skipped + 0
    }
  ' "$1"
}

# run_ctest <flavour> <build dir> [ctest options...]: adds the flavour's passed, failed and
# skipped tests to the counts; stops the run with the counts when any test failed or did not run.
run_ctest() {
  local flavour=$1 dir=$2
  shift 2
  local report="$dir/ctest-junit.xml" status=0 counts p f s
  rm -f "$report"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 900 \
    --output-junit "$report" "$@" 2>&1 | tee "$dir/ctest.log" || status=$?
  if ! counts=$(junit_counts "$report" 2>/dev/null); then
    echo "ctest ($flavour) exited with status $status and left no readable report in $report."
    summary
    exit 1
  fi
  read -r p f s <<<"$counts"
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  echo "ctest ($flavour): $p passed, $f failed, $s skipped"
  if [ "$s" -gt 0 ]; then
    echo "Tests that did not run in $flavour: $s (ctest lists them above); every test has to" \
      "run, and scripts/deps.sh --tests installs what they need."
  fi
  if [ "$status" -ne 0 ] || [ "$f" -gt 0 ] || [ "$s" -gt 0 ]; then
    summary
    exit 1
  fi
}

for flavour in $flavours; do
  echo "=== $flavour"
  case $flavour in
    release)
      dir=${ZK_BUILD_DIR:-$repo/build}
      configure_and_build "$dir" "" -DZK_BUILD_BENCHMARKS=ON
      run_ctest release "$dir"
      ;;
    asan)
      dir=${ZK_ASAN_BUILD_DIR:-$repo/build-asan}
      configure_and_build "$dir" "" -DZK_SANITIZE=address,undefined -DZK_BUILD_BENCHMARKS=OFF
      run_ctest asan "$dir"
      ;;
    fuzz)
      dir=${ZK_FUZZ_BUILD_DIR:-$repo/build-fuzz}
      configure_and_build "$dir" zk_fuzzers -DCMAKE_C_COMPILER=clang-14 \
        -DCMAKE_CXX_COMPILER=clang++-14 -DZK_FUZZ=ON -DZK_SANITIZE=address,undefined \
        -DZK_BUILD_BENCHMARKS=OFF
      run_ctest fuzz "$dir" -L fuzz
      "$repo/tests/fuzz/run-fuzzers.sh" "$dir" "$fuzz_seconds" "$jobs"
      ;;
    tsan)
      dir=${ZK_TSAN_BUILD_DIR:-$repo/build-tsan}
      configure_and_build "$dir" zk_processor_tests -DZK_SANITIZE=thread -DZK_BUILD_BENCHMARKS=OFF
      run_ctest tsan "$dir" -L processor
      ;;
    *)
      echo "unknown flavour: $flavour" >&2
      exit 2
      ;;
  esac
done

echo "Every test of the flavours $flavours ran and passed."
summary
