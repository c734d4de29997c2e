#!/usr/bin/env bash
# Sets up a fresh machine with what building the bundle needs, builds the zelkovar.vst3 bundle
# (without tests or benchmarks) and installs it into ~/.vst3 of the user who runs the script,
# where Linux VST 3 hosts look for plug-ins. Only the package installation asks for root.
#
# Run through sudo, the script runs again as the user who called sudo, so the bundle lands in
# that user's ~/.vst3 and the build folders stay theirs. A root shell opened with sudo -i or
# sudo -s keeps SUDO_USER set, so the script runs again as that user only when the checkout is
# theirs; otherwise (a checkout of root's, say) it builds and installs for root, and says so.
#
# Environment: ZK_BUILD_DIR picks the build folder (default build), ZK_VST3_INSTALL_DIR another
# folder than ~/.vst3, ZK_SDK_DIR the SDK folder (default .deps/vst3sdk; an SDK tree that
# deps.sh did not fetch is used as it is, see there), ZK_DEBIAN_ARCHIVE the Debian archive to
# fetch the SDK from.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# Absolute, so that deps.sh and CMake read the same folder, also after a run as another user;
# given to CMake every time, as a build folder keeps the SDK folder it was first configured with.
ZK_SDK_DIR=$(realpath -m -- "${ZK_SDK_DIR:-$repo/.deps/vst3sdk}")
export ZK_SDK_DIR

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  if [ "$(stat -c %u "$repo")" = "${SUDO_UID:-$(id -u "$SUDO_USER" 2>/dev/null)}" ]; then
    echo "Run through sudo: building and installing for $SUDO_USER, into ~$SUDO_USER/.vst3" \
      "unless ZK_VST3_INSTALL_DIR says otherwise."
    # sudo resets the environment; the script's own settings go along.
    settings=()
    for name in ZK_BUILD_DIR ZK_VST3_INSTALL_DIR ZK_SDK_DIR ZK_DEBIAN_ARCHIVE; do
      [ -n "${!name:-}" ] && settings+=("$name=${!name}")
    done
    exec sudo -H -u "$SUDO_USER" env ${settings[@]+"${settings[@]}"} "$repo/scripts/install.sh" "$@"
  fi
  echo "Run as root for $SUDO_USER (SUDO_USER), whose checkout $repo is not: building and" \
    "installing for root, into ${ZK_VST3_INSTALL_DIR:-$HOME/.vst3}."
fi

build=${ZK_BUILD_DIR:-$repo/build}

"$repo/scripts/deps.sh"
# Without tests and benchmarks, CMake asks for none of the test packages.
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DZK_SDK_DIR=$ZK_SDK_DIR" -DZK_BUILD_TESTS=OFF \
  -DZK_BUILD_BENCHMARKS=OFF "-DZK_VST3_INSTALL_DIR=${ZK_VST3_INSTALL_DIR:-}"
cmake --build "$build" -j "$(nproc)" --target zelkovar

# The install rule replaces any older copy of the bundle.
cmake --install "$build"
echo "zelkovar.vst3 installed into ${ZK_VST3_INSTALL_DIR:-$HOME/.vst3}"
