#!/usr/bin/env bash
# Sets up a fresh machine with what building the bundle needs, builds the zelkovar.vst3 bundle
# (without tests or benchmarks) and installs it into ~/.vst3 of the user who runs the script,
# where Linux VST 3 hosts look for plug-ins. Only the package installation asks for root.
#
# Run through sudo, the script runs again as the user who called sudo, so the bundle lands in
# that user's ~/.vst3 and the build folders stay theirs.
#
# Environment: ZK_BUILD_DIR picks the build folder (default build), ZK_VST3_INSTALL_DIR another
# folder than ~/.vst3, ZK_SDK_DIR the SDK folder (default .deps/vst3sdk).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  echo "Run through sudo: building and installing for $SUDO_USER, into ~$SUDO_USER/.vst3" \
    "unless ZK_VST3_INSTALL_DIR says otherwise."
  # sudo resets the environment; the script's own settings go along.
  settings=()
  for name in ZK_BUILD_DIR ZK_VST3_INSTALL_DIR ZK_SDK_DIR ZK_DEBIAN_ARCHIVE; do
    [ -n "${!name:-}" ] && settings+=("$name=${!name}")
  done
  exec sudo -H -u "$SUDO_USER" env ${settings[@]+"${settings[@]}"} "$repo/scripts/install.sh" "$@"
fi

build=${ZK_BUILD_DIR:-$repo/build}

"$repo/scripts/deps.sh"
# Without tests and benchmarks, CMake asks for none of the test packages.
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZK_BUILD_TESTS=OFF \
  -DZK_BUILD_BENCHMARKS=OFF "-DZK_VST3_INSTALL_DIR=${ZK_VST3_INSTALL_DIR:-}"
cmake --build "$build" -j "$(nproc)" --target zelkovar

# The install rule replaces any older copy of the bundle.
cmake --install "$build"
echo "zelkovar.vst3 installed into ${ZK_VST3_INSTALL_DIR:-$HOME/.vst3}"
