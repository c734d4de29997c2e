#!/usr/bin/env bash
# scripts/deps.sh on fixture SDK folders, without the network or any package installation:
# stand-ins for apt-get ("downloads" small tarballs named as Debian's), dpkg-query (packages
# installed unless named in ZK_TEST_MISSING), sudo and tar come first on PATH. deps.sh runs
# from a copy of the scripts in a temporary checkout, so that its default folder
# .deps/vst3sdk is a fixture too.
# Argument: the scripts folder.
set -uo pipefail

scripts=$(cd "$1" && pwd)
real_tar=$(command -v tar)
# shellcheck source-path=SCRIPTDIR source=testsupport.sh
source "$(dirname "$0")/testsupport.sh"

version=$(sed -n 's/^sdk_version=//p' "$scripts/deps.sh")
older=3.7.9.61+~4.12.3
archive=http://archive.example/debian

# --- stand-ins
mkdir "$top/bin"
cat > "$top/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
# Logs each call, and the private source list of an update; "source" copies the offer here.
echo "apt-get $*" >> "$ZK_TEST_LOG"
for arg; do
  case $arg in Dir::Etc::sourcelist=*) cat "${arg#*=}" >> "$ZK_TEST_LOG" ;; esac
done
if [[ " $* " == *" source "* ]]; then
  [ -z "${ZK_TEST_SOURCE_FAILS:-}" ] || exit 100
  cp "$ZK_TEST_OFFER"/* .
fi
EOF
cat > "$top/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
shift 2 # -W -f=...
for package; do
  if [[ " ${ZK_TEST_MISSING:-} " == *" $package "* ]]; then
    echo "$package unknown ok not-installed"
  else
    echo "$package install ok installed"
  fi
done
EOF
cat > "$top/bin/sudo" <<'EOF'
#!/usr/bin/env bash
exec "$@"
EOF
# The ZK_TEST_TAR_AT-th call fails, or sends ZK_TEST_TAR_ACTION to deps.sh, its caller.
cat > "$top/bin/tar" <<EOF
#!/usr/bin/env bash
count=\$(( \$(cat "\$ZK_TEST_TAR_COUNT" 2>/dev/null || echo 0) + 1 ))
echo "\$count" > "\$ZK_TEST_TAR_COUNT"
if [ "\$count" = "\${ZK_TEST_TAR_AT:-}" ]; then
  [ "\$ZK_TEST_TAR_ACTION" = fail ] || kill -s "\$ZK_TEST_TAR_ACTION" "\$PPID"
  exit 2
fi
exec "$real_tar" "\$@"
EOF
chmod +x "$top/bin"/*

# make_offer <version> <folder>: the six upstream tarballs of vst3sdk, each component's one
# file holding its name and the version.
make_offer() {
  local part src
  mkdir -p "$2"
  for part in "" base cmake pluginterfaces vstgui4 public-sdk; do
    src=$(mktemp -d "$top/src.XXXXXX")
    mkdir "$src/vst3sdk-$1"
    echo "${part:-root} $1" > "$src/vst3sdk-$1/${part:-CMakeLists}.txt"
    "$real_tar" -czf "$2/vst3sdk_$1.orig${part:+-$part}.tar.gz" -C "$src" "vst3sdk-$1"
    rm -rf "$src"
  done
}

# The tree that the offer of <version> unpacks into, as "path content" lines.
expected_tree() {
  printf '%s\n' "CMakeLists.txt root $1" "base/base.txt base $1" "cmake/cmake.txt cmake $1" \
    "pluginterfaces/pluginterfaces.txt pluginterfaces $1" "public.sdk/public-sdk.txt public-sdk $1" \
    "vstgui4/vstgui4.txt vstgui4 $1"
}
actual_tree() {
  (cd "$1" && find . -type f ! -name .complete | sed 's|^\./||' | sort |
    while read -r f; do echo "$f $(cat "$f")"; done)
}

# Every name, type, mode, size, time, link target and content below a path, the path included.
snapshot() {
  [ -e "$1" ] || [ -L "$1" ] || { echo missing; return; }
  find "$1" -printf '%P|%y|%m|%s|%T@|%l\n' | sort
  find "$1" -type f -exec sha256sum {} + | sort
}

# A fresh checkout holding a copy of the scripts; <version> replaces the pinned one.
new_checkout() {
  mkdir -p "$1/scripts"
  cp "$scripts/deps.sh" "$scripts/debian-archive.sh" "$1/scripts/"
  [ -z "${2:-}" ] || sed -i "s/^sdk_version=.*/sdk_version=$2/" "$1/scripts/deps.sh"
}

# The offers of the pinned and of an older version, and checkouts pinning either.
make_offer "$version" "$top/offer"
make_offer "$older" "$top/offer-older"
checkout="$top/checkout"
new_checkout "$checkout"
older_checkout="$top/older-checkout"
new_checkout "$older_checkout" "$older"

# run_deps <case folder> <checkout> <SDK folder, or "" for the default> [deps.sh arguments]:
# output in <case>/out, apt-get's calls in <case>/apt.log, temporary files in <case>/tmp.
# The stand-ins' settings come from the caller's environment.
run_deps() {
  local case=$1 checkout=$2 sdk=$3
  shift 3
  mkdir -p "$case/tmp"
  : > "$case/apt.log"
  rm -f "$case/tar.count"
  env -u ZK_SDK_DIR ${sdk:+"ZK_SDK_DIR=$sdk"} PATH="$top/bin:$PATH" TMPDIR="$case/tmp" \
    ZK_DEBIAN_ARCHIVE=$archive ZK_TEST_LOG="$case/apt.log" ZK_TEST_OFFER="${ZK_TEST_OFFER:-$top/offer}" \
    ZK_TEST_TAR_COUNT="$case/tar.count" "$checkout/scripts/deps.sh" "$@" > "$case/out" 2>&1
}

# check_clean <label> <case folder> <SDK folder>, after any run that was not killed: no
# temporary file and no sibling folder is left.
check_clean() {
  local tmp siblings
  tmp=$(ls -A "$2/tmp")
  [ -z "$tmp" ] || fail "$1" "temporary files left: $tmp"
  siblings=$(find "$(dirname "$3")" -maxdepth 1 -name ".$(basename "$3").*" 2>/dev/null)
  [ -z "$siblings" ] || fail "$1" "sibling folders left: $siblings"
}

# check_fetched <label> <case folder> <SDK folder> <version>: the run fetched from the archive
# given in the environment, and the folder holds exactly the tree of <version>.
check_fetched() {
  if ! grep -q 'source --download-only --tar-only vst3sdk' "$2/apt.log"; then
    fail "$1" "nothing fetched: $(cat "$2/out")"
    return
  fi
  grep -q "^deb-src .* $archive trixie main\$" "$2/apt.log" ||
    fail "$1" "the private source list does not name $archive: $(cat "$2/apt.log")"
  [ "$(actual_tree "$3")" = "$(expected_tree "$4")" ] ||
    fail "$1" "the tree in $3 is not that of $4: $(actual_tree "$3")"
  [ -s "$3/.complete" ] || fail "$1" "no marker in $3"
  check_clean "$1" "$2" "$3"
}

# --- Folders that deps.sh did not make are used as they are, or refused: either way nothing
# is fetched, nothing in them changes and nothing appears beside them.
sdk_tree() { # an SDK tree of the user's own, fetched elsewhere
  for part in base cmake pluginterfaces public.sdk vstgui4; do
    mkdir -p "$1/$part"
    echo "own $part" > "$1/$part/file.txt"
  done
  echo "own root" > "$1/CMakeLists.txt"
  echo "my notes" > "$1/notes.txt"
}
fixture() { # kind, folder
  case $1 in
    tree) sdk_tree "$2" ;;
    tree-with-own-marker) # another tool's marker of the same name
      sdk_tree "$2"
      echo "unpacked 2024-05-03" > "$2/.complete"
      ;;
    link-to-tree)
      sdk_tree "$2.target"
      ln -s "$(basename "$2").target" "$2"
      ;;
    other)
      mkdir -p "$2/sub"
      echo "work in progress" > "$2/notes.txt"
      echo data > "$2/sub/data.bin"
      ;;
    half-tree) # some of the SDK's folders only
      mkdir -p "$2/base" "$2/cmake"
      echo "own root" > "$2/CMakeLists.txt"
      ;;
    other-with-own-marker)
      mkdir -p "$2"
      echo "done" > "$2/.complete"
      echo "work in progress" > "$2/notes.txt"
      ;;
    file) echo "not a folder" > "$2" ;;
  esac
}
# kind, then what deps.sh does with it
untouched_cases=(
  "tree                   use"
  "tree-with-own-marker   use"
  "link-to-tree           use"
  "other                  refuse"
  "half-tree              refuse"
  "other-with-own-marker  refuse"
  "file                   refuse"
)
for entry in "${untouched_cases[@]}"; do
  read -r kind expect <<<"$entry"
  name="$top/untouched-$kind"
  sdk="$name/sdks/vst3sdk"
  mkdir -p "$name/sdks"
  fixture "$kind" "$sdk"
  before=$(snapshot "$name/sdks")
  # With a package missing: a refusal comes before any package is installed.
  [ "$expect" = refuse ] && missing=cmake || missing=
  ZK_TEST_MISSING=$missing run_deps "$name" "$checkout" "$sdk"
  status=$?
  case $expect in
    use)
      [ "$status" -eq 0 ] || fail "$kind" "failed: $(cat "$name/out")"
      [ -s "$name/apt.log" ] && fail "$kind" "ran apt-get: $(cat "$name/apt.log")"
      grep -q 'as it is' "$name/out" || fail "$kind" "does not say that it uses the tree: $(cat "$name/out")"
      ;;
    refuse)
      [ "$status" -ne 0 ] || fail "$kind" "succeeded"
      [ -s "$name/apt.log" ] && fail "$kind" "ran apt-get: $(cat "$name/apt.log")"
      if [ "$(wc -l < "$name/out")" -ne 1 ] || ! grep -qF "$sdk " "$name/out"; then
        fail "$kind" "not one sentence naming $sdk: $(cat "$name/out")"
      fi
      ;;
  esac
  [ "$(snapshot "$name/sdks")" = "$before" ] || fail "$kind" "the folder or its neighbours changed"
done

# --- The script's own folder: a missing, an empty or the default one gets the pinned version;
# a tree that the script fetched of another version is fetched anew, also when its marker has
# the old, empty format; a tree of the pinned version is left alone.
# case, then the SDK folder below the case's folder ("" for the checkout's default)
fetch_cases=(
  "missing   a/b/vst3sdk"
  "empty     vst3sdk"
  "default   ''"
)
for entry in "${fetch_cases[@]}"; do
  read -r case_name folder <<<"$entry"
  name="$top/fetch-$case_name"
  mkdir -p "$name"
  if [ "$folder" = "''" ]; then
    new_checkout "$name/checkout"
    own_checkout="$name/checkout" sdk="" where="$name/checkout/.deps/vst3sdk"
  else
    own_checkout=$checkout sdk="$name/$folder" where="$name/$folder"
  fi
  [ "$case_name" != empty ] || mkdir "$where"
  run_deps "$name" "$own_checkout" "$sdk"
  check_fetched "$case_name" "$name" "$where" "$version"

  before=$(snapshot "$where")
  run_deps "$name" "$own_checkout" "$sdk" || fail "$case_name, again" "failed: $(cat "$name/out")"
  [ -s "$name/apt.log" ] && fail "$case_name, again" "ran apt-get: $(cat "$name/apt.log")"
  [ "$(snapshot "$where")" = "$before" ] || fail "$case_name, again" "the tree changed"
done

for marker in "older version" "old format"; do
  name="$top/replace-${marker// /-}"
  sdk="$name/vst3sdk"
  if [ "$marker" = "older version" ]; then
    ZK_TEST_OFFER="$top/offer-older" run_deps "$name" "$older_checkout" "$sdk"
    check_fetched "$marker, first" "$name" "$sdk" "$older"
  else
    run_deps "$name" "$checkout" "$sdk"
    : > "$sdk/.complete"
  fi
  echo stale > "$sdk/base/stale.txt"
  run_deps "$name" "$checkout" "$sdk"
  check_fetched "$marker" "$name" "$sdk" "$version"
done

# --- A run that fails or is interrupted leaves the folder as it was: the script's tree of an
# older version here. A run killed outright leaves its sibling folder (and its download in
# TMPDIR) behind; the next run clears the sibling away.
# case, then what happens: "not-offered", "source-fails", or "tar <call> <action>"
failure_cases=(
  "not-offered"
  "source-fails"
  "tar 4 fail"
  "tar 3 INT"
  "tar 5 TERM"
  "tar 4 KILL"
)
name="$top/older"
older_tree="$name/vst3sdk"
ZK_TEST_OFFER="$top/offer-older" run_deps "$name" "$older_checkout" "$older_tree"
check_fetched "older version" "$name" "$older_tree" "$older"
for entry in "${failure_cases[@]}"; do
  read -r how at action <<<"$entry"
  case_name="$how${at:+-$at-$action}"
  name="$top/failure-$case_name"
  sdk="$name/sdks/vst3sdk"
  mkdir -p "$name/sdks"
  cp -a "$older_tree" "$sdk"
  before=$(snapshot "$sdk")
  (
    case $how in
      not-offered) export ZK_TEST_OFFER="$top/offer-older" ;;
      source-fails) export ZK_TEST_SOURCE_FAILS=1 ;;
      tar) export ZK_TEST_TAR_AT="$at" ZK_TEST_TAR_ACTION="$action" ;;
    esac
    run_deps "$name" "$checkout" "$sdk"
  ) 2>/dev/null && fail "$case_name" "succeeded"
  [ "$(snapshot "$sdk")" = "$before" ] || fail "$case_name" "the older tree changed"
  case $how in
    not-offered)
      if ! grep -qF "vst3sdk_$older.orig.tar.gz" "$name/out" || ! grep -q ZK_SDK_DIR "$name/out"; then
        fail "$case_name" "does not list what is offered and name ZK_SDK_DIR: $(cat "$name/out")"
      fi
      ;;
    source-fails)
      grep -q ZK_SDK_DIR "$name/out" || fail "$case_name" "does not name ZK_SDK_DIR: $(cat "$name/out")"
      ;;
  esac
  [ "$action" = KILL ] || check_clean "$case_name" "$name" "$sdk"
  rm -rf "$name/tmp"
  run_deps "$name" "$checkout" "$sdk"
  check_fetched "$case_name, next run" "$name" "$sdk" "$version"
done

# --- Packages: those that dpkg-query does not report installed, and only those, are
# installed after an update of the machine's lists.
name="$top/packages"
mkdir -p "$name"
sdk_tree "$name/vst3sdk"
ZK_TEST_MISSING="make locales" run_deps "$name" "$checkout" "$name/vst3sdk" --tests ||
  fail packages "failed: $(cat "$name/out")"
calls=$(grep '^apt-get' "$name/apt.log")
if [[ $(sed -n 1p <<<"$calls") != "apt-get update"* ]] ||
  [[ $(sed -n 2p <<<"$calls") != "apt-get install "*" make locales" ]] ||
  [ "$(wc -l <<<"$calls")" -ne 2 ]; then
  fail packages "not an update, then the missing packages alone: $calls"
fi

finish "deps.sh"
