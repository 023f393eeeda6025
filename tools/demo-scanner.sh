#!/usr/bin/env bash
# The demo's scanner, sourced by run.sh: the machine's own when SANE finds one (or when
# SANE_CONFIG_DIR is set already), else SANE's test backend as one flatbed of 300 x 300 mm
# drawing a grid, big enough for an A4 page (the backend's own bed, 200 mm, is not).

# $1: the folder for the test backend's configuration. Exports SANE_CONFIG_DIR when it
# gives the test backend, and says so.
orq_demo_scanner() {
  local config=$1
  [ -z "${SANE_CONFIG_DIR:-}" ] || return 0
  grep -q "^device" <<<"$(scanimage -L 2>/dev/null || true)" && return 0
  mkdir -p "$config"
  echo test >"$config/dll.conf"
  printf 'number_of_devices 1\ngeometry_max 300.0\ntest-picture "Grid"\n' >"$config/test.conf"
  export SANE_CONFIG_DIR=$config
  echo "No scanner found: the demo scans with SANE's test backend, a 300 x 300 mm flatbed drawing a grid."
}
