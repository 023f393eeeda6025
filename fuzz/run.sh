#!/usr/bin/env bash
# Builds the table fuzzer with clang and runs it for N seconds (default 60) on a corpus
# seeded from a fresh installation. Crashes land in fuzz/artifacts of the build folder.
# usage: fuzz/run.sh [SECONDS]   (ORQ_FUZZ_BUILD picks the build folder)
set -euo pipefail
seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORQ_FUZZ_BUILD:-$src/build-fuzz}

CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORQ_FUZZ=ON -DORQ_BENCH=OFF >/dev/null
ninja -C "$build" table_fuzzer orqdb

corpus=$build/fuzz/corpus
artifacts=$build/fuzz/artifacts
# The fuzzer lays each input out as files in a folder of its own under TMPDIR; libFuzzer
# ends without running exit handlers, so keep those folders here and clear them per run.
export TMPDIR=$build/fuzz/tmp
rm -rf "$TMPDIR"
mkdir -p "$corpus" "$artifacts" "$TMPDIR"
if [ -z "$(ls -A "$corpus")" ]; then
  "$src/fuzz/make_seeds.sh" "$build/tools/orqdb/orqdb" "$corpus"
fi
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/table_fuzzer" "$corpus" -dict="$src/fuzz/table.dict" -max_total_time="$seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$artifacts/"
