#!/usr/bin/env bash
# Prints the address of the Debian archive this machine's apt uses for bookworm, for
# scripts/deps.sh to fetch the SDK's source package from. ZK_DEBIAN_ARCHIVE, when set, is the
# answer. Otherwise the address is read from apt's sources in either format, in this order:
#   sources.list.d/debian.sources  deb822 (container and cloud images): the first URIs value of
#                                  an enabled stanza of type deb for suite bookworm, main;
#   sources.list                   one-line format (a classic installation): the first "deb"
#   sources.list.d/*.list          line for suite bookworm with component main.
# Only network addresses count, so an installation medium ("cdrom:[...]") is passed over.
# The first argument is apt's configuration folder (default /etc/apt); the tests pass fixtures.
set -euo pipefail

if [ -n "${ZK_DEBIAN_ARCHIVE:-}" ]; then
  echo "$ZK_DEBIAN_ARCHIVE"
  exit 0
fi

etc=${1:-/etc/apt}
suite=bookworm

# deb822: stanzas are separated by blank lines; continuation lines start with white space.
from_deb822() {
  awk -v suite="$suite" '
    function has(list, word) { return (" " list " ") ~ (" " word " ") }
    function reset() { types = ""; uri = ""; suites = ""; components = ""; enabled = "yes" }
    function check() {
      if (has(types, "deb") && has(suites, suite) && has(components, "main") &&
          enabled != "no" && uri ~ /:\/\//) {
        print uri
        found = 1
        exit
      }
      reset()
    }
    BEGIN { reset() }
    /^[ \t]*$/ { check(); next }
    /^#/ || /^[ \t]/ { next }
    {
      colon = index($0, ":")
      if (colon == 0) next
      key = tolower(substr($0, 1, colon - 1))
      value = substr($0, colon + 1)
      gsub(/[ \t]+/, " ", value)
      sub(/^ /, "", value)
      sub(/ $/, "", value)
      if (key == "types") types = value
      else if (key == "uris") { split(value, uris, " "); uri = uris[1] }
      else if (key == "suites") suites = value
      else if (key == "components") components = value
      else if (key == "enabled") enabled = tolower(value)
    }
    END { if (!found) check() }
  ' "$1"
}

# One-line format: deb [options] uri suite component...
from_one_line() {
  awk -v suite="$suite" '
    {
      sub(/#.*/, "")
      if ($1 != "deb") next
      line = $0
      sub(/^[ \t]*deb[ \t]+/, "", line)
      sub(/^\[[^\]]*\][ \t]*/, "", line)
      n = split(line, field, /[ \t]+/)
      if (field[2] != suite || field[1] !~ /:\/\//) next
      for (i = 3; i <= n; i++)
        if (field[i] == "main") { print field[1]; exit }
    }
  ' "$1"
}

candidates=()
[ -f "$etc/sources.list.d/debian.sources" ] && candidates+=("$etc/sources.list.d/debian.sources")
[ -f "$etc/sources.list" ] && candidates+=("$etc/sources.list")
for list in "$etc"/sources.list.d/*.list; do
  [ -f "$list" ] && candidates+=("$list")
done

for file in ${candidates[@]+"${candidates[@]}"}; do
  case $file in
    *.sources) address=$(from_deb822 "$file") ;;
    *) address=$(from_one_line "$file") ;;
  esac
  if [ -n "$address" ]; then
    echo "$address"
    exit 0
  fi
done

echo "No Debian archive for $suite main was found in $etc/sources.list.d/debian.sources," \
  "$etc/sources.list or $etc/sources.list.d/*.list; give its address in the environment," \
  "e.g. ZK_DEBIAN_ARCHIVE=http://mirror.example/debian." >&2
exit 1
