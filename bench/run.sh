#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them: prints the Markdown tables of our engine
# beside SQLite and cp (table_bench), then of the data module's start-up, saves and local SQL
# queries beside cp and SQLite (data_module_bench), then of Vadelo's whole start-up
# (startup_bench, no arguments), then of the request rules' saves and image rules
# (request_rules_bench), then of the WSQ codec (wsq_bench, no arguments) and of the card,
# archive and converter of a live-scan save (card_bench, the work folder only), and ten
# conversions beside NIST's cwsq and /bin/true (converter_bench, no arguments), last of the
# request windows on a busy office (request_windows_bench), then the printed documents to PDF
# (reports_bench, the work folder only), then the mail exchange against the central office
# simulator (mail_bench, 500 answers and the work folder), last the steps after a scan beside
# tiffcp (scan_bench, the work folder only), and the fingerprint quality grader (quality_bench,
# no arguments), and the biometric verification's request and its round trip to the simulator
# (bioverif_bench, no arguments), and the live-scan capture window's arrival of a print and its
# save (livescan_bench, the work folder only), and the record lock of an edit and its save
# beside the same work without locks (record_lock_bench). Arguments go
# to all but startup_bench, wsq_bench, converter_bench, quality_bench and bioverif_bench: [records] [folder for the work files].
# Needs libsqlite3-dev (tools/install-packages.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORQ_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORQ_BENCH=ON >/dev/null
ninja -C "$build" -j2 table_bench data_module_bench startup_bench request_rules_bench wsq_bench card_bench converter_bench request_windows_bench reports_bench mail_bench scan_bench quality_bench bioverif_bench livescan_bench record_lock_bench >/dev/null
"$build/bench/table_bench" "$@"
echo
"$build/bench/data_module_bench" "$@"
echo
"$build/bench/startup_bench"
echo
"$build/bench/request_rules_bench" "$@"
echo
"$build/bench/wsq_bench"
echo
"$build/bench/card_bench" ${2:+"$2"}
echo
"$build/bench/converter_bench"
echo
"$build/bench/request_windows_bench" "$@"
echo
"$build/bench/reports_bench" ${2:+"$2"}
echo
"$build/bench/mail_bench" 500 ${2:+"$2"}
echo
"$build/bench/scan_bench" ${2:+"$2"}
echo
"$build/bench/quality_bench"
echo
"$build/bench/bioverif_bench"
echo
"$build/bench/livescan_bench" ${2:+"$2"}
echo
"$build/bench/record_lock_bench" "$@"
