#!/usr/bin/env bash
# Packs the Debian package from the build tree as it is (CPack copies what the build made)
# and checks it with dpkg-deb: control fields and dependencies, every file where the system
# and the program expect it, nothing of the tests inside, and lintian without errors.
# Usage: DebPackageCheck.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/orq-regional_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single orq-regional_<version>_amd64.deb in ${work}"
deb=${debs[0]}

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orq-regional ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[[ "$(basename "$deb")" = "orq-regional_$(field Version)_amd64.deb" ]] || fail "file name $(basename "$deb")"
depends=$(field Depends)
for needed in libqt6widgets6 libqt6network6 libsane1 libfprint-2-2 libc6 \
              qt6-translations-l10n qt6-qpa-plugins qt6-image-formats-plugins; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/orq-regional/orq.conf \
  || fail "orq.conf is not a conffile"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Eq '(postinst|preinst|prerm|postrm)$' \
  && fail "maintainer scripts: the package runs nothing when installed or removed"

# Contents: exactly where the program and the desktop look, only under /usr and /etc/orq-regional.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/files"
for expected in /usr/bin/Vadelo /usr/bin/Tactora /usr/bin/orqdb /usr/bin/wsq2bmp \
                /usr/lib/orq-regional/bmp2wsq /usr/lib/orq-regional/wsq/bmp2wsq /usr/lib/orq-regional/wsq/bmp2wsq_qt.so \
                /usr/share/applications/orq-regional-vadelo.desktop \
                /usr/share/applications/orq-regional-tactora.desktop \
                /usr/share/icons/hicolor/scalable/apps/orq-regional.svg \
                /usr/share/metainfo/com.orq_regional.Vadelo.metainfo.xml \
                /usr/share/man/man1/orqdb.1.gz /usr/share/man/man1/Vadelo.1.gz \
                /usr/share/doc/orq-regional/copyright /usr/share/doc/orq-regional/changelog.gz \
                /usr/share/orq-regional/referencias/prov.csv /usr/share/orq-regional/referencias/nac.csv \
                /usr/share/orq-regional/referencias/tdoc.csv /usr/share/orq-regional/referencias/tdel.csv \
                /usr/share/orq-regional/referencias/expp.csv \
                /etc/orq-regional/orq.conf; do
  grep -qx "$expected" "$work/files" || fail "missing $expected"
done
grep -Ev '^/(|etc/|etc/orq-regional/.*|usr/.*)$' "$work/files" && fail "files outside /usr and /etc/orq-regional"
grep -Ei 'test|bench|centralsim|fingergen|fingerpress|fuzz' "$work/files" && fail "test, benchmark or simulator files inside"

# The files themselves: the converter where the program looks for it, with its Qt reader
# beside the real file; Spanish menu entries; the manual page made from orqdb's usage.
dpkg-deb -x "$deb" "$work/root"
[ "$(readlink "$work/root/usr/lib/orq-regional/bmp2wsq")" = wsq/bmp2wsq ] || fail "bmp2wsq's link"
[ -x "$work/root/usr/lib/orq-regional/bmp2wsq" ] || fail "bmp2wsq is not executable through its link"
grep -qx 'Name\[es\]=ORQ Regional' "$work/root/usr/share/applications/orq-regional-vadelo.desktop" || fail "Vadelo's entry"
grep -qx 'Exec=Tactora' "$work/root/usr/share/applications/orq-regional-tactora.desktop" || fail "Tactora's entry"
zcat "$work/root/usr/share/man/man1/orqdb.1.gz" | grep -qx 'install DIR \[\\-\\-legacy\]' || fail "orqdb(1) lacks its commands"
# The nationalities made from iso-codes at build time: every country, in Spanish.
references=$work/root/usr/share/orq-regional/referencias
[ "$(grep -c . "$references/nac.csv")" -gt 240 ] || fail "nac.csv does not hold the ISO 3166 countries"
grep -qx '724,ESPAÑA' "$references/nac.csv" || fail "nac.csv is not in Spanish"
# The packaged orqdb finds them where the package puts them (above its /usr/bin) and makes a
# new office's installation with them, healthy.
"$work/root/usr/bin/orqdb" install "$work/oficina" --oficina 31 131 "REGIONAL DE PRUEBA" || fail "orqdb install --oficina"
[ "$("$work/root/usr/bin/orqdb" dump "$work/oficina/nac.DBF" | grep -c .)" -eq "$(grep -c . "$references/nac.csv")" ] \
  || fail "the new office's nac.DBF lacks the shipped nationalities"
"$work/root/usr/bin/orqdb" check "$work/oficina" || fail "orqdb check of the new office's installation"
if command -v man >/dev/null; then
  zcat "$work/root/usr/share/man/man1/orqdb.1.gz" >"$work/orqdb.1"
  MANWIDTH=80 man -l "$work/orqdb.1" 2>/dev/null | awk 'length > 80 { wide = 1 } END { exit wide }' \
    || fail "orqdb(1) runs past 80 columns"
fi
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/com.orq_regional.Vadelo.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "metainfo"; }

# lintian: no error (the warnings kept are listed in the README).
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian errors"
echo "OK $(basename "$deb")"
