#!/usr/bin/env bash
# scripts/install.sh's choice of the user it builds and installs for, run from a temporary
# checkout with stand-ins for deps.sh, cmake, sudo and id (which makes the caller root or not
# and knows one user, alice). Through sudo it runs again as SUDO_USER when the checkout is
# theirs; in a root shell (SUDO_USER still set) with a checkout of someone else's, it builds
# and installs as it is, and says so in one line.
# Argument: the scripts folder.
set -uo pipefail

scripts=$(cd "$1" && pwd)
real_id=$(command -v id)
# shellcheck source-path=SCRIPTDIR source=testsupport.sh
source "$(dirname "$0")/testsupport.sh"

checkout="$top/checkout"
mkdir -p "$checkout/scripts" "$top/bin"
cp "$scripts/install.sh" "$checkout/scripts/"
owner=$(stat -c %u "$checkout")
other=$((owner + 1))

# Each stand-in logs its name and arguments; sudo stops there, as if the run it starts went on.
for tool in deps.sh cmake sudo; do
  # shellcheck disable=SC2016 # expanded by the stand-in
  printf '#!/bin/sh\necho "%s $*" >> "$ZK_TEST_LOG"\n' "$tool" > "$top/bin/$tool"
done
mv "$top/bin/deps.sh" "$checkout/scripts/deps.sh"
cat > "$top/bin/id" <<STANDIN
#!/bin/sh
case "\$*" in
  -u) echo "\$ZK_TEST_UID" ;;
  "-u alice") [ -n "\${ZK_TEST_ALICE_UID:-}" ] && echo "\$ZK_TEST_ALICE_UID" || exit 1 ;;
  "-u "*) echo "id: '\$2': no such user" >&2; exit 1 ;;
  *) exec "$real_id" "\$@" ;;
esac
STANDIN
chmod +x "$top/bin"/* "$checkout/scripts/deps.sh"

# case, the caller's uid, SUDO_USER, SUDO_UID, alice's uid ("-" for none), then what the
# script does: "again" as alice through sudo, "here" with a line that says so, or "quietly" here
owner_cases=(
  "sudo-checkout-alices        0       alice  $owner  $owner  again"
  "sudo-no-SUDO_UID            0       alice  -       $owner  again"
  "root-shell-checkout-roots   0       alice  $other  $other  here"
  "root-shell-no-SUDO_UID      0       alice  -       $other  here"
  "root-shell-unknown-user     0       bob    -       -       here"
  "sudo-as-root                0       root   0       -       quietly"
  "root-without-sudo           0       -      -       -       quietly"
  "user-with-SUDO_USER         $other  alice  $owner  $owner  quietly"
)
for entry in "${owner_cases[@]}"; do
  read -r name uid user sudo_uid alice_uid expect <<<"$entry"
  log="$top/$name.log"
  settings=(PATH="$top/bin:$PATH" ZK_TEST_LOG="$log" ZK_TEST_UID="$uid" ZK_BUILD_DIR="$top/b u i l d")
  [ "$user" = - ] || settings+=(SUDO_USER="$user")
  [ "$sudo_uid" = - ] || settings+=(SUDO_UID="$sudo_uid")
  [ "$alice_uid" = - ] || settings+=(ZK_TEST_ALICE_UID="$alice_uid")
  if ! env -u SUDO_USER -u SUDO_UID -u ZK_SDK_DIR "${settings[@]}" "$checkout/scripts/install.sh" \
    > "$top/$name.out" 2>&1; then
    fail "$name" "failed: $(cat "$top/$name.out")"
  fi
  out=$(cat "$top/$name.out")
  calls=$(cat "$log" 2>/dev/null)
  case $expect in
    again)
      expected="sudo -H -u alice env ZK_BUILD_DIR=$top/b u i l d"
      expected+=" ZK_SDK_DIR=$checkout/.deps/vst3sdk $checkout/scripts/install.sh"
      [ "$calls" = "$expected" ] || fail "$name" "not run again as alice alone: $calls"
      ;;
    here | quietly)
      if grep -q '^sudo' <<<"$calls" || ! grep -q '^deps.sh' <<<"$calls" ||
        ! grep -q "^cmake --install $top/b u i l d\$" <<<"$calls"; then
        fail "$name" "not set up, built and installed here: $calls"
      fi
      ;;
  esac
  case $expect in
    here)
      [ "$(grep -c 'for root' <<<"$out")" -eq 1 ] ||
        fail "$name" "no one line that says it installs for root: $out"
      ;;
    *) grep -q "for root" <<<"$out" && fail "$name" "says it installs for root: $out" ;;
  esac
done

finish "install"
