#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and fetches the VST 3 SDK
# (with VSTGUI) from Debian's vst3sdk source package into a folder outside git.
# Safe to run again: what is already installed or unpacked is skipped.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
sdk_dir=${ZK_SDK_DIR:-$repo/.deps/vst3sdk}
sdk_suite=trixie
sdk_version=3.7.10.14+~4.13.3

packages=(
  cmake g++ make pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev
  libx11-xcb-dev libxcb1-dev libxcb-util-dev libxcb-cursor-dev libxcb-keysyms1-dev
  libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
  libcairo2-dev libpango1.0-dev libfontconfig1-dev libfreetype-dev libglib2.0-dev
  libgtkmm-3.0-dev libsqlite3-dev
  libx11-dev libxtst-dev xvfb xauth
  ardour
  clang-14 libclang-rt-14-dev llvm-14
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The SDK tree is complete once every component has been unpacked; the marker is written last.
if [ -f "$sdk_dir/.complete" ]; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # apt's download user must be able to write into it
mkdir -p "$work/lists/partial" "$work/download"

# A private apt configuration with one deb-src line; the machine's own sources stay untouched.
archive=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $sdk_suite main" \
  > "$work/sources.list"
apt_opts=(
  -o "Dir::Etc::sourcelist=$work/sources.list"
  -o "Dir::Etc::sourceparts=/dev/null"
  -o "Dir::State::Lists=$work/lists"
)
apt-get "${apt_opts[@]}" -qq update
(cd "$work/download" && apt-get "${apt_opts[@]}" -qq source --download-only --tar-only vst3sdk 2>&1 \
  | grep -v -e 'NOTICE' -e 'salsa' -e 'git clone' -e 'Please use' -e 'unsandboxed' -e '^$' || true)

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
