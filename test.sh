#!/usr/bin/env bash
# Builds ORQ Regional and runs every test: the normal build with warnings as errors, every
# test again under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing run
# of the readers of outside input (tables, images, WSQ, mail answers, the MIME structure of
# mail, web-service answers).
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-packages.sh
orq_install_packages

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORQ_WERROR=ON >/dev/null
ninja -C build -j "$jobs"
ctest --test-dir build --output-on-failure --timeout 600 -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORQ_WERROR=ON -DORQ_SANITIZE=ON -DORQ_BENCH=OFF >/dev/null
ninja -C build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$jobs"

if [ -x fuzz/run.sh ]; then
  fuzz/run.sh "${ORQ_FUZZ_SECONDS:-30}"
fi
