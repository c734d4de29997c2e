#!/usr/bin/env bash
# Loads the built bundle into Ardour, headless, and runs ardour_session.lua in it.
#   run_ardour_test.sh <bundle> <work folder> <ardour lua tool> <ardour-vst3-scanner>
# Ardour sees only a private HOME inside the work folder: its configuration, its plug-in
# cache and ~/.vst3 (holding a copy of the bundle); the user's own stay untouched.
set -euo pipefail

bundle=$1
work=$2
lua_tool=$3
scanner=$4
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/home/.vst3"
plugin="$work/home/.vst3/$(basename "$bundle")"
cp -R "$bundle" "$plugin"
# Ardour trusts its scanner's cache only when the module is older than the cache, to the
# second; a module linked in the second of the scan would be taken for a stale one.
find "$plugin" -type f -exec touch -d "@$(($(date +%s) - 60))" {} +
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
unset VST3_PATH

# Ardour itself only reads its scanner's cache when it starts; discovering new plug-ins is the
# job of its scanner, which the GUI runs on request. Run it the same way here.
echo "== ardour-vst3-scanner"
LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
	timeout 60 "$scanner" -f "$plugin" 2>&1 | tee "$work/scan.log"

echo "== $(basename "$lua_tool") ardour_session.lua"
status=0
timeout 150 "$lua_tool" "$here/ardour_session.lua" "$work/session" </dev/null >"$work/session.log" 2>&1 || status=$?
cat "$work/session.log"

fail() {
	echo "FAILED: $*" >&2
	exit 1
}
[ "$status" -eq 0 ] || fail "$(basename "$lua_tool") exited with status $status"
! grep -q -E '^\[(ERROR|FATAL)\]' "$work/session.log" || fail "Ardour reported errors"
! grep -q '^CHECK FAILED' "$work/session.log" || fail "checks failed"
grep -q '^HOST TEST PASSED$' "$work/session.log" || fail "the session script did not finish"
echo "Ardour hosted the module without errors"
