#!/usr/bin/env bash
# Sets up a fresh machine, builds the zelkovar.vst3 bundle and installs it into ~/.vst3,
# where Linux VST 3 hosts look for plug-ins.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${ZK_BUILD_DIR:-$repo/build}

"$repo/scripts/deps.sh"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target zelkovar

# The install rule replaces any older copy in ~/.vst3 (ZK_VST3_INSTALL_DIR picks another folder).
cmake --install "$build"
