#!/usr/bin/env bash
# scripts/debian-archive.sh on fixture apt folders of both source formats.
# Arguments: the script, the fixtures folder.
set -uo pipefail

lookup=$1
fixtures=$2
# shellcheck source-path=SCRIPTDIR source=testsupport.sh
source "$(dirname "$0")/testsupport.sh"

# fixture folder, then the address expected
cases=(
  "deb822     http://mirror.example/debian"   # skips security, disabled and key lines
  "classic    http://mirror.example/debian/"  # skips cdrom, security, deb-src and comments
  "brackets   https://mirror.example/debian"  # options in brackets, with spaces
  "list-file  http://mirror.example/debian"   # a .list file; a vendor's suite without main is skipped
  "both       http://mirror.example/debian"   # the deb822 file comes first
)
for entry in "${cases[@]}"; do
  read -r name expected <<<"$entry"
  if ! actual=$(env -u ZK_DEBIAN_ARCHIVE "$lookup" "$fixtures/$name" 2>&1); then
    fail "$name" "failed: $actual"
  elif [ "$actual" != "$expected" ]; then
    fail "$name" "got '$actual', expected '$expected'"
  fi
done

# Nothing for bookworm main: one sentence that names the variable, and a failure.
if message=$(env -u ZK_DEBIAN_ARCHIVE "$lookup" "$fixtures/none" 2>&1); then
  fail none "succeeded with '$message'"
elif [[ $message != *"ZK_DEBIAN_ARCHIVE="* || $message == *$'\n'* ]]; then
  fail none "message is not one line naming ZK_DEBIAN_ARCHIVE: $message"
fi

# The variable wins over the files, and stands in where there are none.
for name in deb822 none; do
  actual=$(ZK_DEBIAN_ARCHIVE=http://given.example/debian "$lookup" "$fixtures/$name" 2>&1)
  [ "$actual" = http://given.example/debian ] || fail "$name with ZK_DEBIAN_ARCHIVE" "got '$actual'"
done

finish "archive lookup"
