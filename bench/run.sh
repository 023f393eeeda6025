#!/usr/bin/env bash
# Builds the benchmark optimised and runs it: prints the Markdown table of our engine
# beside SQLite and cp. Arguments go to table_bench: [records] [folder for the work files].
# Needs libsqlite3-dev (tools/install-packages.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORQ_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORQ_BENCH=ON >/dev/null
ninja -C "$build" table_bench >/dev/null
"$build/bench/table_bench" "$@"
