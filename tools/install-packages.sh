#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running ORQ Regional need,
# asking apt only when one of them is missing. Sourced by run.sh and test.sh.
ORQ_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 libgcrypt20-dev python3
  libtiff-dev
  perl libdbd-xbase-perl
  clang libclang-rt-14-dev
  libzip-dev libleptonica-dev unzip
  libvmime-dev dovecot-pop3d dovecot-imapd python3-aiosmtpd qt6-image-formats-plugins
  poppler-utils libzint-dev zbar-tools
  libsane-dev sane-utils libtiff-tools tinyproxy
)

orq_install_packages() {
  local missing=()
  for pkg in "${ORQ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}
