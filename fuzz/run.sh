#!/usr/bin/env bash
# Builds the fuzzers with clang and runs them for N seconds in all (default 60), an eighth
# each: the table fuzzer, on a corpus seeded from a fresh installation, the image-rules
# fuzzer, on the images in fuzz/image_seeds, the WSQ decoder fuzzer, on WSQ files made by
# fuzz/WsqSeeds.sh, the answer-files fuzzer (mail messages, resp.dat, state lists,
# attachment names), on fuzz/answer_seeds, the MIME-shape fuzzer (the scan of a raw message's
# nesting and parts before the MIME library reads it), on fuzz/mime_seeds, and the
# SOAP-answer fuzzer (web service answers, procedure data text), on fuzz/soap_seeds, and the
# quality fuzzer (the fingerprint grader on images of any shape and content), and the
# reference-rows fuzzer (the CSV reader of orqdb referencias), on data/referencias. Crashes
# land in fuzz/artifacts of the build folder.
# usage: fuzz/run.sh [SECONDS]   (ORQ_FUZZ_BUILD picks the build folder)
set -euo pipefail
seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORQ_FUZZ_BUILD:-$src/build-fuzz}

CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORQ_FUZZ=ON -DORQ_BENCH=OFF >/dev/null
ninja -C "$build" table_fuzzer image_rules_fuzzer orqdb wsq_fuzzer bmp2wsq fingergen answer_files_fuzzer \
  mime_shape_fuzzer soap_answer_fuzzer quality_fuzzer reference_rows_fuzzer

share=$((seconds / 8))
table_seconds=$((seconds - 7 * share))
corpora=$build/fuzz
artifacts=$build/fuzz/artifacts
# The fuzzer lays each input out as files in a folder of its own under TMPDIR; libFuzzer
# ends without running exit handlers, so keep those folders here and clear them per run.
export TMPDIR=$build/fuzz/tmp
rm -rf "$TMPDIR"
mkdir -p "$corpora/corpus" "$corpora/quality_corpus" "$artifacts" "$TMPDIR"

# Copies the seeds of fuzz/NAME_seeds (or of FOLDER) into a corpus folder that keeps what
# earlier runs found. usage: seed_corpus NAME [FOLDER]
seed_corpus() {
  mkdir -p "$corpora/$1_corpus"
  for seed in "${2:-$src/fuzz/$1_seeds}"/*; do
    [ -e "$corpora/$1_corpus/$(basename "$seed")" ] || cp "$seed" "$corpora/$1_corpus/"
  done
}
seed_corpus image
seed_corpus answer
seed_corpus mime
seed_corpus soap
seed_corpus reference "$src/data/referencias"
if [ -z "$(ls -A "$corpora/corpus")" ]; then
  "$src/fuzz/make_seeds.sh" "$build/tools/orqdb/orqdb" "$corpora/corpus"
fi
if [ ! -d "$corpora/wsq_corpus" ] || [ -z "$(ls -A "$corpora/wsq_corpus")" ]; then
  "$src/fuzz/WsqSeeds.sh" "$build" "$corpora/wsq_corpus"
fi

# usage: fuzz FUZZER CORPUS SECONDS ARTIFACT_PREFIX [libFuzzer options...]
fuzz() {
  local fuzzer=$1 corpus=$2 time=$3 prefix=$4
  shift 4
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$fuzzer" "$corpus" -max_total_time="$time" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$artifacts/$prefix" "$@"
}
fuzz table_fuzzer "$corpora/corpus" "$table_seconds" "" -dict="$src/fuzz/table.dict"
fuzz image_rules_fuzzer "$corpora/image_corpus" "$share" image-
fuzz wsq_fuzzer "$corpora/wsq_corpus" "$share" wsq- -dict="$src/fuzz/Wsq.dict"
fuzz answer_files_fuzzer "$corpora/answer_corpus" "$share" answer-
fuzz mime_shape_fuzzer "$corpora/mime_corpus" "$share" mime- -dict="$src/fuzz/Mime.dict"
fuzz soap_answer_fuzzer "$corpora/soap_corpus" "$share" soap-
fuzz quality_fuzzer "$corpora/quality_corpus" "$share" quality-
fuzz reference_rows_fuzzer "$corpora/reference_corpus" "$share" reference-
