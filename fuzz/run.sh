#!/usr/bin/env bash
# Builds the fuzzers with clang and runs them for N seconds in all (default 60), a fifth
# each: the table fuzzer, on a corpus seeded from a fresh installation, the image-rules
# fuzzer, on the images in fuzz/image_seeds, the WSQ decoder fuzzer, on WSQ files made by
# fuzz/WsqSeeds.sh, the answer-files fuzzer (mail messages, resp.dat, state lists,
# attachment names), on fuzz/answer_seeds, and the SOAP-answer fuzzer (web service answers,
# procedure data text), on fuzz/soap_seeds. Crashes land in fuzz/artifacts of the build folder.
# usage: fuzz/run.sh [SECONDS]   (ORQ_FUZZ_BUILD picks the build folder)
set -euo pipefail
seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORQ_FUZZ_BUILD:-$src/build-fuzz}

CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORQ_FUZZ=ON -DORQ_BENCH=OFF >/dev/null
ninja -C "$build" table_fuzzer image_rules_fuzzer orqdb wsq_fuzzer bmp2wsq fingergen answer_files_fuzzer \
  soap_answer_fuzzer

image_seconds=$((seconds / 5))
wsq_seconds=$((seconds / 5))
answer_seconds=$((seconds / 5))
soap_seconds=$((seconds / 5))
table_seconds=$((seconds - image_seconds - wsq_seconds - answer_seconds - soap_seconds))
corpus=$build/fuzz/corpus
image_corpus=$build/fuzz/image_corpus
wsq_corpus=$build/fuzz/wsq_corpus
answer_corpus=$build/fuzz/answer_corpus
soap_corpus=$build/fuzz/soap_corpus
artifacts=$build/fuzz/artifacts
# The fuzzer lays each input out as files in a folder of its own under TMPDIR; libFuzzer
# ends without running exit handlers, so keep those folders here and clear them per run.
export TMPDIR=$build/fuzz/tmp
rm -rf "$TMPDIR"
mkdir -p "$corpus" "$image_corpus" "$answer_corpus" "$soap_corpus" "$artifacts" "$TMPDIR"
for seed in "$src"/fuzz/image_seeds/*; do
  [ -e "$image_corpus/$(basename "$seed")" ] || cp "$seed" "$image_corpus/"
done
for seed in "$src"/fuzz/answer_seeds/*; do
  [ -e "$answer_corpus/$(basename "$seed")" ] || cp "$seed" "$answer_corpus/"
done
for seed in "$src"/fuzz/soap_seeds/*; do
  [ -e "$soap_corpus/$(basename "$seed")" ] || cp "$seed" "$soap_corpus/"
done
if [ -z "$(ls -A "$corpus")" ]; then
  "$src/fuzz/make_seeds.sh" "$build/tools/orqdb/orqdb" "$corpus"
fi
if [ ! -d "$wsq_corpus" ] || [ -z "$(ls -A "$wsq_corpus")" ]; then
  "$src/fuzz/WsqSeeds.sh" "$build" "$wsq_corpus"
fi
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/table_fuzzer" "$corpus" -dict="$src/fuzz/table.dict" -max_total_time="$table_seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$artifacts/"

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/image_rules_fuzzer" "$image_corpus" -max_total_time="$image_seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$artifacts/image-"

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/wsq_fuzzer" "$wsq_corpus" -dict="$src/fuzz/Wsq.dict" -max_total_time="$wsq_seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$artifacts/wsq-"

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/answer_files_fuzzer" "$answer_corpus" -max_total_time="$answer_seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$artifacts/answer-"

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/soap_answer_fuzzer" "$soap_corpus" -max_total_time="$soap_seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$artifacts/soap-"
