#!/usr/bin/env bash
# tools/install-packages.sh on a fake system (ORQ_SYSTEM_ROOT) with apt-get, dpkg-query,
# systemctl and update-rc.d replaced by recorders: the packages install while service starts
# are refused, and the Dovecot and tinyproxy system services end up disabled and stopped,
# with systemd and without it.
set -euo pipefail
script=$(cd "$(dirname "$0")/../../tools" && pwd)/install-packages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_log() { grep -qxF -- "$1" "$work/log" || fail "$2: expected '$1' in: $(tr '\n' '|' <"$work/log")"; }
expect_no_log() { ! grep -qF -- "$1" "$work/log" || fail "$2: unexpected '$1'"; }

# A fresh fake system: every package installed but tinyproxy; the recorders on PATH.
# $1: "systemd" or "sysv".
fake_system() {
  rm -rf "$work/root" "$work/bin" "$work/log"
  mkdir -p "$work/root/usr/sbin" "$work/root/etc/init.d" "$work/root/etc/rc2.d" "$work/bin"
  touch "$work/log"
  local log=$work/log root=$work/root
  cat >"$work/bin/dpkg-query" <<EOF
#!/bin/sh
[ "\$3" = tinyproxy ] && exit 1
printf 'install ok installed'
EOF
  cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
if [ "\$1" = install ]; then
  if [ -x "$root/usr/sbin/policy-rc.d" ]; then "$root/usr/sbin/policy-rc.d" tinyproxy start; echo "apt-get install, policy \$?" >>"$log"
  else echo "apt-get install, no policy" >>"$log"; fi
fi
EOF
  printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
  cat >"$work/bin/update-rc.d" <<EOF
#!/bin/sh
echo "update-rc.d \$*" >>"$log"
EOF
  # systemctl: dovecot.socket and tinyproxy.service enabled, nothing active.
  cat >"$work/bin/systemctl" <<EOF
#!/bin/sh
case "\$1 \$3" in
  "is-enabled dovecot.socket"|"is-enabled tinyproxy.service") exit 0 ;;
  is-enabled*|is-active*) exit 1 ;;
esac
echo "systemctl \$*" >>"$log"
EOF
  # The init script of dovecot: running; tinyproxy has none.
  cat >"$work/root/etc/init.d/dovecot" <<EOF
#!/bin/sh
[ "\$1" = status ] && exit 0
echo "init.d dovecot \$1" >>"$log"
EOF
  touch "$work/root/etc/rc2.d/S01dovecot"
  chmod +x "$work/bin/"* "$work/root/etc/init.d/dovecot"
  [ "$1" = systemd ] && mkdir -p "$work/root/run/systemd/system"
  return 0
}

install_on_fake_system() {
  PATH="$work/bin:$PATH" ORQ_SYSTEM_ROOT="$work/root" bash -c "source '$script'; orq_install_packages" >/dev/null
}

fake_system sysv
install_on_fake_system
expect_log "apt-get install, policy 101" "sysv"
[ ! -e "$work/root/usr/sbin/policy-rc.d" ] || fail "sysv: the temporary policy-rc.d stayed"
expect_log "init.d dovecot stop" "sysv"
expect_log "update-rc.d dovecot disable" "sysv"
expect_no_log "tinyproxy" "sysv"

fake_system systemd
install_on_fake_system
expect_log "apt-get install, policy 101" "systemd"
expect_log "systemctl disable --now --quiet dovecot.socket" "systemd"
expect_log "systemctl disable --now --quiet tinyproxy.service" "systemd"
expect_no_log "dovecot.service" "systemd"
expect_no_log "init.d" "systemd"

# A machine with a policy of its own keeps it.
fake_system sysv
printf '#!/bin/sh\nexit 101\n' >"$work/root/usr/sbin/policy-rc.d"
chmod +x "$work/root/usr/sbin/policy-rc.d"
install_on_fake_system
expect_log "apt-get install, policy 101" "own policy"
[ "$(cat "$work/root/usr/sbin/policy-rc.d")" = "$(printf '#!/bin/sh\nexit 101')" ] || fail "own policy: changed"

[ "$failures" -eq 0 ] && echo "install-packages: all checks passed"
exit "$failures"
