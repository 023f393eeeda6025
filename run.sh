#!/usr/bin/env bash
# Builds ORQ Regional, prepares the demo installation in demo/ (made with `orqdb install`
# when missing) and starts Vadelo on it. Without a display it runs on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-packages.sh
orq_install_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORQ_BENCH=OFF >/dev/null
ninja -C build -j "$(nproc)"

orqdb=build/tools/orqdb/orqdb
[ -d demo ] && ls demo/*.[dD][bB][fF] >/dev/null 2>&1 || "$orqdb" install demo
"$orqdb" check demo >/dev/null || echo "demo/: a table needs attention (orqdb check demo)"

export ORQ_HOME="$PWD/demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Vadelo runs on a virtual X display (Xvfb). Set DISPLAY to see its window."
  exec xvfb-run -a build/app/Vadelo
fi
exec build/app/Vadelo
