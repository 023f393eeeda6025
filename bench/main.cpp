// table_bench: our dBase engine beside SQLite and `cp` on a PED.DBF-sized table; prints a
// Markdown table of the timings, the ratios and whether each target is met.
//   table_bench [records] [folder for the temporary files]
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "bench/DbfRun.h"
#include "bench/SqliteRun.h"

namespace {

using orq::bench::Timings;
using orq::bench::cpuName;
using orq::bench::duration;

// Picks which timing a row's ratio divides by. Sqlite uses SQLite's timing for the same step; Copy
// uses our own run's "<step>.copy" timing, the `cp` of the same files.
enum class Against { Nothing, Sqlite, Copy };

// One table line: the label shown, the key looked up in both runs' timings, and how to judge the
// result.
struct Row {
  std::string operation;
  std::string step;
  uint32_t operations;  // > 1: show the time of one
  Against against;
  double limit;  // ours may take at most this many times the reference
};

// A step missing from `t` shows a dash rather than failing. With more than one operation, the
// total is also split per operation: for example, 1000 seeks taking 0.5 s show 0.5 ms per op,
// followed by the total.
std::string cell(const Timings& t, const std::string& step, uint32_t operations) {
  const auto found = t.find(step);
  if (found == t.end()) return "—";
  if (operations <= 1) return duration(found->second);
  return duration(found->second / operations) + "/op (" + duration(found->second) + ")";
}

void printTable(const orq::bench::Workload& work, const orq::bench::ChildRun& ours, const orq::bench::ChildRun& sqlite) {
  const std::string n = std::to_string(work.records);
  // A limit of 0, as for append, prints the ratio but no target and no verdict.
  const std::vector<Row> rows = {
      {"append " + n + " records, one commit each", "append", work.records, Against::Sqlite, 0},
      {"full scan, every field decoded", "scan", 0, Against::Sqlite, 2},
      {"seek by key, " + std::to_string(work.seeks) + " random keys", "seek", work.seeks, Against::Sqlite, 3},
      {"update in place, key + 4 fields, " + std::to_string(work.updates) + " records", "update", work.updates,
       Against::Sqlite, 3},
      {"pack, 10 % deleted (SQLite: VACUUM)", "pack", 0, Against::Copy, 3},
      {"reindex, index already right (SQLite: integrity_check)", "reindex.check", 0, Against::Copy, 3},
      {"reindex, empty index regenerated (SQLite: REINDEX)", "reindex.rebuild", 0, Against::Copy, 3},
  };
  std::cout << "| Operation | ORQ engine | SQLite | cp | Ratio | Target | Met |\n"
            << "|---|---|---|---|---|---|---|\n";
  for (const Row& row : rows) {
    // Takes the text before the first dot: "reindex.check" and "reindex.rebuild" both map to
    // "reindex.copy". "pack" has no dot, so substr keeps it whole and gives "pack.copy".
    const std::string copyStep = row.step.substr(0, row.step.find('.')) + ".copy";
    // Unlike cell, these at() calls throw when a step is missing, so every row's step (and its
    // copy step for Copy rows) must be present in the runs.
    const double mine = ours.timings.at(row.step);
    const double reference = row.against == Against::Copy ? ours.timings.at(copyStep) : sqlite.timings.at(row.step);
    // For example, ours 0.30 s against a reference of 0.10 s prints "3.00× SQLite". With a limit
    // of 3, the ≤ test calls it met.
    const double ratio = mine / reference;
    char ratioText[32], targetText[32];
    std::snprintf(ratioText, sizeof ratioText, "%.2f× %s", ratio, row.against == Against::Copy ? "cp" : "SQLite");
    std::snprintf(targetText, sizeof targetText, "≤ %g× %s", row.limit, row.against == Against::Copy ? "cp" : "SQLite");
    std::cout << "| " << row.operation << " | " << cell(ours.timings, row.step, row.operations) << " | "
              << cell(sqlite.timings, row.step, row.operations) << " | "
              << (row.against == Against::Copy ? cell(ours.timings, copyStep, 0) : "—") << " | " << ratioText << " | "
              << (row.limit > 0 ? targetText : "—") << " | "
              << (row.limit > 0 ? (ratio <= row.limit ? "met" : "**not met**") : "—") << " |\n";
  }
  // The batched SQLite append has no row of its own but must be in SQLite's timings. The peak in
  // KB is divided by 1024 in integers, so 5321 KB prints as 5 MB.
  std::cout << "\nSQLite with all " << n << " appends in one transaction: "
            << duration(sqlite.timings.at("append.batched")) << ".\n"
            << "Peak memory (ru_maxrss): ORQ engine " << ours.peakKilobytes / 1024 << " MB, SQLite "
            << sqlite.peakKilobytes / 1024 << " MB.\n";
}

}  // namespace

int main(int argc, char** argv) {
  orq::bench::Workload work;
  if (argc > 1) {
    // A record count on the command line also sets seeks to the same number and updates to a fifth
    // of it: 10000 gives 10000 seeks and 2000 updates. Without the argument, Workload keeps its
    // own values.
    work.records = uint32_t(std::stoul(argv[1]));
    work.seeks = work.records;
    work.updates = work.records / 5;
  }
  const std::string base = argc > 2 ? argv[2] : "/tmp";
  return orq::bench::inWorkFolder(base, "table_bench", [&](const std::filesystem::path& folder) {
    const auto design = orq::bench::pedDesign();
    // Starts at 1 for the deleted-flag byte that precedes the fields in each record.
    size_t recordLength = 1;  // the deleted flag
    for (const auto& f : design.fields) recordLength += f.length;
    std::cout << "PED.DBF layout: " << design.fields.size() << " columns, " << recordLength << "-byte records; " << work.records
              << " records; " << std::thread::hardware_concurrency() << " cores, " << cpuName() << ".\n\n";
    std::filesystem::create_directories(folder / "dbf");
    std::filesystem::create_directories(folder / "sqlite");
    // Our engine runs first, then SQLite, each writing only into its own subfolder created above,
    // so their files cannot collide.
    const auto ours = orq::bench::runInChild([&] { return orq::bench::runDbf(work, folder / "dbf"); });
    const auto sqlite = orq::bench::runInChild([&] { return orq::bench::runSqlite(work, folder / "sqlite"); });
    printTable(work, ours, sqlite);
  });
}
