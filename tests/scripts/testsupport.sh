# shellcheck shell=bash
# Sourced by the script tests: a temporary folder ($top) that goes on exit, the failure count,
# and the end of a test.

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
failures=0

fail() { # case, what went wrong
  echo "FAIL $1: $2" >&2
  failures=$((failures + 1))
}

finish() { # what the cases try
  if [ "$failures" -gt 0 ]; then
    echo "$failures $1 cases failed" >&2
    exit 1
  fi
  echo "$1: every case passed"
}
