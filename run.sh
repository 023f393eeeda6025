#!/usr/bin/env bash
# Builds what the demo runs (Vadelo, Tactora, orqdb, the WSQ converters and fingerpress; ./test.sh
# builds the tests and benchmarks), prepares the demo installation in demo/ (made with
# `orqdb install` when missing), gives it a scanner (SANE's test backend when the machine has
# none) and a live-scan reader (libfprint's virtual image reader, fed by fingerpress), starts
# the central office simulator for its mail and web services and starts Vadelo on it.
# Without a display it runs on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-packages.sh
orq_install_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j "$(nproc)" Vadelo Tactora orqdb bmp2wsq wsq2bmp fingerpress

orqdb=build/tools/orqdb/orqdb
# A new demo installation captures live-scan prints with automatic advance: each finger taken
# moves the selection on to the next one (and after the tenth to "&Grabar").
if ! { [ -d demo ] && ls demo/*.[dD][bB][fF] >/dev/null 2>&1; }; then
  "$orqdb" install demo
  "$orqdb" sql demo "DELETE FROM amb WHERE C_AMB = 'AutoAvance'" >/dev/null
  "$orqdb" sql demo "INSERT INTO amb (C_AMB, X_AMB) VALUES ('AutoAvance', 'S')" >/dev/null
fi
# The demo scans its documents as whole A4 pages, as the document rule asks (the document
# settings' own default page is 210 x 110 mm); "Configurar" of the scanner window changes it.
[ -n "$(find demo -maxdepth 1 -iname docu.ini)" ] || printf '[Config]\r\nAbajo=297\r\n' >demo/Docu.INI
"$orqdb" check demo >/dev/null || echo "demo/: a table needs attention (orqdb check demo)"

# The scanner: the machine's own, else SANE's test backend as an A4-sized flatbed.
source tools/demo-scanner.sh
orq_demo_scanner "$PWD/build/sane-demo"

# The central office, simulated (tools/centralsim): the demo's mailbox on Dovecot and the
# central address on an SMTP server, answering every request 20 seconds after it arrives, and
# its web services and status pages on a loopback port, the demo's payment slips paid three
# days before today. Every server speaks TLS with the simulator's own demo certificate, signed
# by its demo authority (build/centralsim-demo/pki/ca.crt, made by `centralsim demo`). The
# demo installation's mail account (POP3 and SMTP over TLS), its office CA file (that
# authority), web-service host (Vadelo.INI) and status-page address (url table) point at it
# over TLS and HTTPS; it stops when Vadelo ends. ORQ_DEMO_PLAIN=1 ./run.sh keeps everything
# plain, as for an office whose servers have no TLS.
central=build/centralsim-demo
/usr/bin/python3 tools/centralsim/centralsim.py demo "$central"
plain=()
[ "${ORQ_DEMO_PLAIN:-}" = 1 ] && plain=(--plain)
/usr/bin/python3 tools/centralsim/centralsim.py serve "$central" --password clave --delay 20 "${plain[@]}" \
  >"$central/ports" 2>"$central/errors" &
central_pid=$!
trap 'kill "$central_pid" 2>/dev/null; wait "$central_pid" 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q smtp= "$central/ports" 2>/dev/null && break; sleep 0.1; done
central_port() { grep -o "\b$1=[0-9]*" "$central/ports" | cut -d= -f2; }
if [ ${#plain[@]} -eq 0 ]; then
  security=TLS pop3=$(central_port pop3s) smtp=$(central_port smtps) ca="$PWD/$central/pki/ca.crt"
  imap=$(central_port imaps) submission=$(central_port submissions)
  web_host="https://127.0.0.1:$(central_port webs)"
else
  security=N pop3=$(central_port pop3) smtp=$(central_port smtp) ca=""
  imap=$(central_port imap) submission=$(central_port submission)
  web_host="http://127.0.0.1:$(central_port web)"
fi
password=$(/usr/bin/python3 -c 'print(bytes(255 - b for b in b"clave").decode("cp1252"))')
# Every setting the demo owns, the desktop-mail-client mode's too, so that a restart on new
# ports leaves none of them stale.
for setting in "pop3Name=127.0.0.1" "pop3Port=$pop3" "pop3Segur=$security" "pop3User=regional12" "pop3PwdE=$password" \
               "smtpName=127.0.0.1" "smtpPort=$smtp" "smtpSegur=$security" "imapCA=$ca" \
               "userEmail=regional12@orq-central.test" "emailFwd=reenvios@orq-central.test" \
               "imapName=127.0.0.1" "imapPort=$imap" "imapSegur=$security" "imapUser=regional12" "imapPwdE=$password" \
               "smtpSubName=127.0.0.1" "smtpSubPort=$submission" "smtpSubSegur=$security"; do
  "$orqdb" sql demo "DELETE FROM amb WHERE C_AMB = '${setting%%=*}'" >/dev/null
  "$orqdb" sql demo "INSERT INTO amb (C_AMB, X_AMB) VALUES ('${setting%%=*}', '${setting#*=}')" >/dev/null
done
"$orqdb" sql demo "DELETE FROM url" >/dev/null
"$orqdb" sql demo "INSERT INTO url (N_PRIOR, X_URL) VALUES (1, '$web_host/orq/')" >/dev/null
ini=$(find demo -maxdepth 1 -iname vadelo.ini | head -1)
ini=${ini:-demo/Vadelo.INI}
touch "$ini"
awk '/^\[/ { skip = ($0 == "[WebServices]" || $0 == "[WebServices]\r") } !skip' "$ini" >"$ini.new"
printf '[WebServices]\r\nHost=%s\r\n' "$web_host" >>"$ini.new"
mv "$ini.new" "$ini"
echo "Central office simulator (security: $security): POP3 $pop3, SMTP $smtp, IMAP $imap, submission $submission," \
  "web $web_host (tools/centralsim/centralsim.py answer $central ...)"
[ -n "$ca" ] && echo "Office CA file (the simulator's demo authority): $ca"

export ORQ_HOME="$PWD/demo"
# The live-scan reader: libfprint's virtual image reader on a socket in the demo folder; a
# finger is put on it from a second terminal with fingerpress.
export FP_VIRTUAL_IMAGE="$PWD/demo/lector.sock"
echo "Live-scan reader: press a finger from a second terminal with"
echo "  $PWD/build/tools/fingerpress/fingerpress $FP_VIRTUAL_IMAGE          (one synthetic finger)"
echo "  $PWD/build/tools/fingerpress/fingerpress $FP_VIRTUAL_IMAGE --ten    (ten in a row)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Vadelo runs on a virtual X display (Xvfb). Set DISPLAY to see its window."
  xvfb-run -a build/app/Vadelo
else
  build/app/Vadelo
fi
