#!/usr/bin/env bash
# Sets up a fresh machine, builds the zelkovar.vst3 bundle and installs it into ~/.vst3,
# where Linux VST 3 hosts look for plug-ins.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${ZK_BUILD_DIR:-$repo/build}

"$repo/scripts/deps.sh"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target zelkovar

bundle=$(find "$build/VST3" -maxdepth 2 -type d -name zelkovar.vst3 | head -n 1)
[ -n "$bundle" ] || { echo "zelkovar.vst3 was not built" >&2; exit 1; }
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/zelkovar.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/zelkovar.vst3"
