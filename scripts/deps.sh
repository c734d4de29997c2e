#!/usr/bin/env bash
# Installs the Debian packages that building the bundle needs (with --tests also those the
# tests need), and fetches the VST 3 SDK (with VSTGUI) from Debian 13's vst3sdk source package
# into a folder outside git. Safe to run again: what is already installed or unpacked is skipped.
# Packages are installed as root, through sudo unless run as root; the SDK is fetched as the
# user who runs the script.
#
# The SDK folder is .deps/vst3sdk, or ZK_SDK_DIR when set. The script replaces only what it
# made itself:
#   - a folder that holds an SDK tree it did not fetch (the top CMakeLists.txt, base, cmake,
#     pluginterfaces, public.sdk and vstgui4) is used as it is;
#   - a missing or empty folder, or a tree it fetched of another SDK version, gets the pinned
#     version, unpacked into a new sibling folder and moved into place once complete;
#   - any other folder that is not empty stops the script, untouched.
# ZK_DEBIAN_ARCHIVE gives the Debian archive to fetch from (see debian-archive.sh).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# Links resolved: the tree goes into place by a rename, which would replace a link itself.
sdk_dir=$(realpath -m -- "${ZK_SDK_DIR:-$repo/.deps/vst3sdk}")
sdk_suite=trixie
sdk_version=3.7.10.14+~4.13.3
# Written last into a tree this script fetched; older versions of the script left it empty.
marker="$sdk_dir/.complete"
marker_tail=", fetched by zelkovar's scripts/deps.sh"
marker_text="vst3sdk $sdk_version$marker_tail"

case ${1:-} in
  "") with_tests=false ;;
  --tests) with_tests=true ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

# What the SDK folder holds: current (this script's tree of the pinned version), own (this
# script's tree of another version), empty (or missing), tree (an SDK tree of someone else's)
# or other.
sdk_state() {
  if [ -f "$marker" ]; then
    local text
    text=$(head -c 200 "$marker")
    if [ "$text" = "$marker_text" ]; then
      echo current
      return
    elif [ -z "$text" ] || [[ $text == vst3sdk\ *"$marker_tail" ]]; then
      echo own
      return
    fi
  fi
  if [ ! -e "$sdk_dir" ] ||
    { [ -d "$sdk_dir" ] && [ -z "$(find "$sdk_dir" -mindepth 1 -maxdepth 1 -print -quit)" ]; }; then
    echo empty
    return
  fi
  local part
  for part in base cmake pluginterfaces public.sdk vstgui4; do
    if [ ! -d "$sdk_dir/$part" ] || [ ! -f "$sdk_dir/CMakeLists.txt" ]; then
      echo other
      return
    fi
  done
  echo tree
}

refuse() {
  echo "$sdk_dir is not empty and holds neither a VST 3 SDK tree nor one that this script" \
    "fetched, so it is left as it is: move it away, or set ZK_SDK_DIR to an SDK tree or to an" \
    "empty or new folder." >&2
  exit 1
}

# Before any package is installed, so that a wrong folder costs nothing.
state=$(sdk_state)
[ "$state" != other ] || refuse

# What configuring and building the bundle needs: VSTGUI's X11, cairo and pango platform, and
# the libraries the SDK's VSTGUI set-up asks for even though the bundle does not link them
# (gtkmm and sqlite for VSTGUI's standalone library).
packages=(
  cmake g++ make pkg-config
  libexpat1-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-util-dev libxcb-cursor-dev libxcb-keysyms1-dev
  libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
  libcairo2-dev libpango1.0-dev libfontconfig1-dev libfreetype-dev libglib2.0-dev
  libgtkmm-3.0-dev libsqlite3-dev
)
# What the tests add: GoogleTest, Google Benchmark, XTEST and Xvfb for the live editor tests,
# Ardour as a third-party host, clang and LLVM for the fuzzing flavour, and the charmaps that
# localedef needs to build the decimal-comma locale of the parameter text tests.
if $with_tests; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libxtst-dev xvfb xauth
    ardour
    clang-14 libclang-rt-14-dev llvm-14
    locales
  )
fi

# One query for all: a package that dpkg does not know is left out of the answer.
installed=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)$'\n'
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *$'\n'"$p install ok installed"$'\n'* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # sudo resets the environment, so the frontend setting goes through env.
  if [ "$(id -u)" -eq 0 ]; then
    as_root=(env)
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo env)
  else
    echo "Installing ${missing[*]} needs root: run this as root or install sudo." >&2
    exit 1
  fi
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

case $state in
  current) exit 0 ;;
  tree)
    echo "Using the VST 3 SDK tree in $sdk_dir as it is."
    exit 0
    ;;
esac

parent=$(dirname "$sdk_dir")
name=$(basename "$sdk_dir")
mkdir -p "$parent"

# This run's temporary folders go on exit, also when it is interrupted.
temps=()
cleanup() {
  [ ${#temps[@]} -eq 0 ] || rm -rf "${temps[@]}"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A sibling folder is left only by a run that was killed outright; each names the process that
# made it, and goes once that process is gone.
for stale in "$parent/.$name.partial."*; do
  [ -f "$stale/owner" ] || continue
  pid=$(head -c 20 "$stale/owner")
  if [[ $pid =~ ^[0-9]+$ ]] && [ ! -d "/proc/$pid" ]; then
    rm -rf "$stale"
  fi
done

# The tree is unpacked next to the SDK folder, on the same file system, so that moving it into
# place is a rename: the folder never holds half a tree.
partial=$(mktemp -d "$parent/.$name.partial.XXXXXX")
temps+=("$partial")
echo $$ > "$partial/owner"
work=$(mktemp -d)
temps+=("$work")

archive=$("$repo/scripts/debian-archive.sh")

mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
# Run as root, apt downloads as its user _apt wherever _apt can write: it hands lists/partial to
# _apt itself, download/ is handed over here, and the mode lets _apt reach both through the
# folder that mktemp made private. Otherwise apt downloads unsandboxed as root, with a warning.
# Run as anyone else, apt downloads as that user, who owns all of it.
chmod 755 "$work"
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chown _apt "$work/download"
fi

# A private apt configuration with one deb-src line. Its lists and its cache stay in $work, so
# the machine's own sources, lists and package cache stay as they were; the machine's update
# hooks (package managers, AppStream) are left out, as this update is not the machine's.
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $sdk_suite main" \
  > "$work/sources.list"
cat > "$work/apt.conf" <<'CONF'
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
CONF
apt_opts=(
  -c "$work/apt.conf"
  -o "Dir::Etc::sourcelist=$work/sources.list"
  -o "Dir::Etc::sourceparts=/dev/null"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache=$work/cache"
)
way_out="Set ZK_SDK_DIR to an unpacked VST 3 SDK ${sdk_version%%+*} tree with VSTGUI ${sdk_version##*~}"
way_out+=" (e.g. Steinberg's release) to build without Debian's."
apt-get "${apt_opts[@]}" -qq update
# apt checks each tarball against the hashes in the signed index.
if ! (cd "$work/download" && apt-get "${apt_opts[@]}" -qq source --download-only --tar-only vst3sdk); then
  echo "Fetching the source package vst3sdk of Debian $sdk_suite from $archive failed." >&2
  echo "$way_out" >&2
  exit 1
fi
if [ ! -f "$work/download/vst3sdk_${sdk_version}.orig.tar.gz" ]; then
  echo "Debian $sdk_suite no longer offers vst3sdk $sdk_version; it offers:" >&2
  ls "$work/download" >&2
  echo "$way_out" >&2
  exit 1
fi

tree="$partial/tree"
mkdir "$tree"
unpack() { # tarball component, target folder below the SDK root
  tar -xzf "$work/download/vst3sdk_${sdk_version}.orig$1.tar.gz" -C "$tree/$2" --strip-components=1
}
unpack "" .
for part in base cmake pluginterfaces vstgui4; do
  mkdir -p "$tree/$part"
  unpack "-$part" "$part"
done
mkdir -p "$tree/public.sdk"
unpack "-public-sdk" public.sdk
echo "$marker_text" > "$tree/.complete"

# Looked at again, as another run may have filled the folder meanwhile. A tree of this
# script's of another version goes aside into the sibling folder, which goes on exit; an empty
# folder is replaced by the rename itself.
case $(sdk_state) in
  current) exit 0 ;;
  own) mv -T "$sdk_dir" "$partial/old" ;;
  empty) ;;
  *) refuse ;;
esac
mv -T "$tree" "$sdk_dir"
echo "VST 3 SDK $sdk_version unpacked into $sdk_dir"
