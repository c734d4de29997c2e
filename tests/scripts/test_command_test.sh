#!/usr/bin/env bash
# scripts/test.sh's counting, on a small CMake project of fixture tests run by the real ctest:
# test.sh runs from a temporary checkout holding that project, with deps.sh and xvfb-run
# replaced by stand-ins. Every test that did not run, as every failed one, fails the run; the
# last line counts passed, failed and skipped tests apart.
# Argument: the scripts folder.
set -uo pipefail

scripts=$(cd "$1" && pwd)
# shellcheck source-path=SCRIPTDIR source=testsupport.sh
source "$(dirname "$0")/testsupport.sh"

checkout="$top/checkout"
mkdir -p "$checkout/scripts" "$top/bin"
cp "$scripts/test.sh" "$checkout/scripts/"
printf '#!/bin/sh\nexit 0\n' > "$checkout/scripts/deps.sh"
cat > "$top/bin/xvfb-run" <<'EOF'
#!/usr/bin/env bash
# Drops xvfb-run's own options and runs the command without an X server.
while [ $# -gt 0 ]; do
  case $1 in
    -a) shift ;;
    -s) shift 2 ;;
    *) break ;;
  esac
done
exec "$@"
EOF
chmod +x "$checkout/scripts/deps.sh" "$top/bin/xvfb-run"

# The project's tests are those that ZK_FIXTURE_TESTS names, one of each kind a word. A
# GoogleTest skip is registered as gtest_discover_tests registers every test.
cat > "$checkout/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(fixture NONE)
enable_testing()
set(n 0)
set(kinds "$ENV{ZK_FIXTURE_TESTS}")
foreach(kind IN LISTS kinds)
  math(EXPR n "${n} + 1")
  set(name "${kind}.${n}")
  if(kind STREQUAL "pass")
    add_test(NAME ${name} COMMAND sh -c "echo '[       OK ] Suite.Test'")
  elseif(kind STREQUAL "odd-name")
    set(name "odd <name> & \"${n}\" tests=\"9\"")
    add_test(NAME ${name} COMMAND sh -c "echo '<testcase status=\"fail\">'; echo '  tests=\"9\"'")
  elseif(kind STREQUAL "gtest-skip")
    add_test(NAME ${name} COMMAND sh -c "echo '[  SKIPPED ] Suite.Test'")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  elseif(kind STREQUAL "code-skip")
    add_test(NAME ${name} COMMAND sh -c "exit 77")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  elseif(kind STREQUAL "disabled")
    add_test(NAME ${name} COMMAND true)
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  elseif(kind STREQUAL "fail")
    add_test(NAME ${name} COMMAND sh -c "exit 1")
  elseif(kind STREQUAL "no-program")
    add_test(NAME ${name} COMMAND "${CMAKE_CURRENT_BINARY_DIR}/no-such-program")
  elseif(kind STREQUAL "timeout")
    add_test(NAME ${name} COMMAND sleep 10)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1)
  endif()
endforeach()
EOF

# tests, flavours, then whether the run succeeds and the last line's counts
cases=(
  "pass,pass                      release       succeeds 2 0 0"
  "pass,odd-name                  release       succeeds 2 0 0"
  "pass,pass                      release,asan  succeeds 4 0 0"
  "pass,gtest-skip                release       fails    1 0 1"
  "pass,code-skip,disabled        release       fails    1 0 2"
  "pass,fail,no-program,timeout   release       fails    1 3 0"
  "gtest-skip,fail                release,asan  fails    0 1 1"
  "none                           release       fails    0 0 0"
)
n=0
for entry in "${cases[@]}"; do
  read -r tests flavours outcome counts <<<"$entry"
  n=$((n + 1))
  label="$tests in $flavours"
  build="$top/build-$n"
  [ "$tests" != none ] || tests=""
  if PATH="$top/bin:$PATH" ZK_FIXTURE_TESTS="${tests//,/;}" ZK_FLAVOURS="${flavours//,/ }" \
    ZK_BUILD_DIR="$build/release" ZK_ASAN_BUILD_DIR="$build/asan" ZK_SDK_DIR="$top/sdk" \
    "$checkout/scripts/test.sh" > "$top/out" 2>&1; then
    actual=succeeds
  else
    actual=fails
  fi
  read -r passed failed skipped <<<"$counts"
  expected="ctest: $passed passed, $failed failed, $skipped skipped"
  last=$(tail -n 1 "$top/out")
  [ "$actual" = "$outcome" ] || fail "$label" "the run $actual; output ends: $(tail -n 5 "$top/out")"
  [ "$last" = "$expected" ] || fail "$label" "last line '$last', expected '$expected'"
done

finish "test command"
