#!/usr/bin/env bash
# Makes the seed corpus of the table fuzzer from a fresh installation: every installed table,
# plus PED.DBF after a few edits (memo blobs, a deleted record), each framed as the fuzzer
# reads its input: DBF ["\n--DBT--\n" DBT] ["\n--MDX--\n" MDX].
# usage: make_seeds.sh ORQDB OUTDIR
set -euo pipefail
orqdb=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$orqdb" install "$work/inst" >/dev/null
ped="$work/inst/PED.DBF"
"$orqdb" put "$ped" C_PED=41 X_APE1=NUÑEZ F_PED=02/01/2026 M_ENVIADO=True B_HUELLA=base64:AAECAwQF >/dev/null
"$orqdb" put "$ped" C_PED=12 X_APE1=ALBA B_RESP=base64:SGVsbG8= >/dev/null
"$orqdb" put "$ped" C_PED=27 X_APE1=ROCA >/dev/null
"$orqdb" delete "$ped" 2 >/dev/null

mkdir -p "$out"
frame() {  # frame DBF-FILE
  local dbf=$1 base
  base="${dbf%.*}"
  {
    cat "$dbf"
    for ext in DBT dbt; do
      if [ -f "$base.$ext" ]; then printf '\n--DBT--\n'; cat "$base.$ext"; fi
    done
    for ext in MDX mdx; do
      if [ -f "$base.$ext" ]; then printf '\n--MDX--\n'; cat "$base.$ext"; fi
    done
  }
}
for dbf in "$work"/inst/*.dbf "$work"/inst/*.DBF; do
  [ -f "$dbf" ] || continue
  name=$(basename "$dbf")
  frame "$dbf" >"$out/${name%.*}.seed"
done
