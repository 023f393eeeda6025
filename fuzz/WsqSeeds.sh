#!/usr/bin/env bash
# Makes the seed corpus of the WSQ decoder fuzzer: the reference fingerprint's WSQ file and a
# few small synthetic fingers compressed by bmp2wsq (small files let the fuzzer go deep).
# usage: WsqSeeds.sh BUILD-FOLDER OUTDIR
set -euo pipefail
build=$1
out=$2
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$out"
reference=$src/tests/fixtures/fingerprints/finger_500x500_0.75.wsq
[ -f "$reference" ] && cp "$reference" "$out/reference.wsq"
for spec in "whorl 40x48" "arch 64x64" "left-loop 101x37"; do
  set -- $spec
  "$build/tools/fingergen/fingergen" --pattern "$1" --size "$2" "$work/$1.bmp"
  "$build/tools/bmp2wsq/bmp2wsq" "$work/$1.bmp" "$out/$1-$2.wsq"
done
