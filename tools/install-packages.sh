#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running ORQ Regional need,
# asking apt only when one of them is missing. Sourced by run.sh and test.sh.
#
# Dovecot and tinyproxy come as system services listening on ports 110, 143 and 8888, but
# the tests and the demo only ever start their own copies on free loopback ports. So they
# are installed with service starts refused (a temporary policy-rc.d), and afterwards their
# system services are left disabled and stopped.
ORQ_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 libgcrypt20-dev python3
  libtiff-dev
  perl libdbd-xbase-perl
  clang libclang-rt-14-dev
  libzip-dev libleptonica-dev unzip
  libvmime-dev libgnutls28-dev dovecot-pop3d dovecot-imapd python3-aiosmtpd qt6-image-formats-plugins
  poppler-utils libzint-dev zbar-tools
  libsane-dev sane-utils libtiff-tools tinyproxy openssl
  libfprint-2-dev libglib2.0-dev
  dpkg-dev lintian appstream
  iso-codes
)

# The system services those packages bring, as systemd units.
ORQ_QUIET_SERVICES=(dovecot.socket dovecot.service tinyproxy.service)
# The root of the system whose services are kept quiet (the tests point it at a fake one).
ORQ_SYSTEM_ROOT=${ORQ_SYSTEM_ROOT:-}

orq_install_packages() {
  local missing=()
  for pkg in "${ORQ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    orq_without_service_starts "$sudo" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
  orq_quiet_services "$sudo"
}

# Runs a command (as root through $1 when set) while no package may start a service: a
# policy-rc.d that refuses every start, unless the machine already has a policy of its own.
orq_without_service_starts() {
  local sudo=$1 policy=$ORQ_SYSTEM_ROOT/usr/sbin/policy-rc.d status=0
  shift
  if [ -e "$policy" ]; then
    $sudo "$@"
    return
  fi
  printf '#!/bin/sh\n# ORQ Regional: no service starts while its packages install.\nexit 101\n' \
    | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  $sudo "$@" || status=$?
  $sudo rm -f "$policy"
  return "$status"
}

# Disables and stops the system services of Dovecot and tinyproxy wherever they are enabled or
# running (an installation that started them, or an older set-up): under systemd with
# `systemctl disable --now`, elsewhere with their init scripts.
orq_quiet_services() {
  local sudo=$1 root=$ORQ_SYSTEM_ROOT unit name
  for unit in "${ORQ_QUIET_SERVICES[@]}"; do
    name=${unit%.*}
    if [ -d "$root/run/systemd/system" ]; then
      if systemctl is-enabled --quiet "$unit" 2>/dev/null || systemctl is-active --quiet "$unit" 2>/dev/null; then
        echo "Disabling and stopping the system service $unit (the tests and the demo start their own)"
        $sudo systemctl disable --now --quiet "$unit" || echo "Could not disable $unit: stop it by hand"
      fi
    elif [ "$unit" = "$name.service" ] && [ -x "$root/etc/init.d/$name" ]; then
      if "$root/etc/init.d/$name" status >/dev/null 2>&1; then
        echo "Stopping the system service $name (the tests and the demo start their own)"
        $sudo "$root/etc/init.d/$name" stop >/dev/null || echo "Could not stop $name: stop it by hand"
      fi
      if compgen -G "$root/etc/rc[2-5].d/S[0-9][0-9]$name" >/dev/null; then
        $sudo update-rc.d "$name" disable >/dev/null 2>&1 || echo "Could not disable $name: disable it by hand"
      fi
    fi
  done
}
