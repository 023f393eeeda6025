#!/usr/bin/env bash
# Builds ORQ Regional, prepares the demo installation in demo/ and runs the program's
# start-up on it (until the main window exists, without windows), then checks every table.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-packages.sh
orq_install_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORQ_BENCH=OFF >/dev/null
ninja -C build -j "$(nproc)"

orqdb=build/tools/orqdb/orqdb
[ -d demo ] && ls demo/*.[dD][bB][fF] >/dev/null 2>&1 || "$orqdb" install demo
"$orqdb" start demo
"$orqdb" check demo && echo "demo/: every table healthy"
