#!/usr/bin/env bash
# tools/demo-scanner.sh: with no scanner on the machine (scanimage replaced by a stub that
# finds none) the demo gets SANE's test backend, on which orqdb escanear scans an A4 document
# page that passes the document rule, as the demo's Docu.INI asks; a machine's own scanner, or
# a SANE_CONFIG_DIR already set, is left alone. $1: the orqdb program.
set -uo pipefail
orqdb=$1
script=$(cd "$(dirname "$0")/../../tools" && pwd)/demo-scanner.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/none" "$work/one"
printf '#!/bin/sh\necho "No scanners were identified."\n' >"$work/none/scanimage"
printf '#!/bin/sh\necho "device \\`plustek:libusb:001:004'"'"' is a Canon CanoScan flatbed scanner"\n' >"$work/one/scanimage"
chmod +x "$work/none/scanimage" "$work/one/scanimage"

# Which SANE_CONFIG_DIR the function leaves, given the scanimage of $1 and a preset value $2.
chosen() {
  PATH="$1:$PATH" SANE_CONFIG_DIR=$2 bash -c "source '$script'; orq_demo_scanner '$work/sane' >/dev/null; echo \"\$SANE_CONFIG_DIR\""
}

[ "$(chosen "$work/none" "")" = "$work/sane" ] || fail "no scanner: the test backend was not given"
grep -qx test "$work/sane/dll.conf" || fail "no scanner: dll.conf does not name the test backend"
rm -rf "$work/sane"
[ -z "$(chosen "$work/one" "")" ] || fail "a scanner of the machine: SANE's configuration was replaced"
[ "$(chosen "$work/none" /etc/sane.d)" = /etc/sane.d ] || fail "SANE_CONFIG_DIR set: it was replaced"
[ ! -e "$work/sane" ] || fail "the test backend's configuration was written though not given"

# The demo's scanner scans a card and a whole A4 document page that pass their rules.
chosen "$work/none" "" >/dev/null
"$orqdb" install "$work/demo" >/dev/null || fail "orqdb install"
printf '[Config]\r\nAbajo=297\r\n' >"$work/demo/Docu.INI"
for kind in ficha documento; do
  out=$(SANE_CONFIG_DIR=$work/sane "$orqdb" escanear "$work/demo" "$kind" "$work/$kind.tif" 2>&1) ||
    fail "escanear $kind on the demo's scanner: $out"
done

[ "$failures" -eq 0 ] && echo "demo-scanner: all checks passed"
exit "$failures"
