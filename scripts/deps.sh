#!/usr/bin/env bash
# Installs the Debian packages that building the bundle needs (with --tests also those the
# tests need), and fetches the VST 3 SDK (with VSTGUI) from Debian 13's vst3sdk source package
# into a folder outside git. Safe to run again: what is already installed or unpacked is skipped.
# Packages are installed as root, through sudo unless run as root; the SDK is fetched as the
# user who runs the script.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
sdk_dir=${ZK_SDK_DIR:-$repo/.deps/vst3sdk}
sdk_suite=trixie
sdk_version=3.7.10.14+~4.13.3

case ${1:-} in
  "") with_tests=false ;;
  --tests) with_tests=true ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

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
# Ardour as a third-party host, clang and LLVM for the fuzzing flavour.
if $with_tests; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libxtst-dev xvfb xauth
    ardour
    clang-14 libclang-rt-14-dev llvm-14
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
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

# The SDK tree is complete once every component has been unpacked; the marker is written last.
if [ -f "$sdk_dir/.complete" ]; then
  exit 0
fi

archive=$("$repo/scripts/debian-archive.sh")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
cat > "$work/apt.conf" <<'EOF'
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
EOF
apt_opts=(
  -c "$work/apt.conf"
  -o "Dir::Etc::sourcelist=$work/sources.list"
  -o "Dir::Etc::sourceparts=/dev/null"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache=$work/cache"
)
apt-get "${apt_opts[@]}" -qq update
# apt checks each tarball against the hashes in the signed index.
(cd "$work/download" && apt-get "${apt_opts[@]}" -qq source --download-only --tar-only vst3sdk)

if [ ! -f "$work/download/vst3sdk_${sdk_version}.orig.tar.gz" ]; then
  echo "vst3sdk ${sdk_version} is not what Debian $sdk_suite offers now:" >&2
  ls "$work/download" >&2
  exit 1
fi
rm -rf "$sdk_dir"
mkdir -p "$sdk_dir"
unpack() { # tarball component, target folder below the SDK root
  tar -xzf "$work/download/vst3sdk_${sdk_version}.orig$1.tar.gz" -C "$sdk_dir/$2" --strip-components=1
}
unpack "" .
for part in base cmake pluginterfaces vstgui4; do
  mkdir -p "$sdk_dir/$part"
  unpack "-$part" "$part"
done
mkdir -p "$sdk_dir/public.sdk"
unpack "-public-sdk" public.sdk
touch "$sdk_dir/.complete"
echo "VST 3 SDK unpacked into $sdk_dir"
