// data_module_bench: the data module on a busy office (100,000 official and 100,000
// personal requests, a tenth of each deleted) beside `cp` of its files and beside SQLite
// doing the same queries and saves; prints a Markdown table of the timings, the ratios and
// whether each target is met.
//   data_module_bench [requests] [folder for the temporary files]
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "bench/DataModuleRun.h"

namespace {

using orq::bench::ChildRun;
using orq::bench::duration;
using orq::bench::Timings;

struct Row {
  std::string operation;
  std::string step;       // in ours
  const Timings* reference;
  std::string referenceStep;
  std::string referenceName;
  uint32_t operations;    // > 1: show the time of one
  double limit;           // 0: no target
};

std::string cell(const Timings& t, const std::string& step, uint32_t operations) {
  const double took = t.at(step);
  if (operations <= 1) return duration(took);
  return duration(took / operations) + "/op (" + duration(took) + ")";
}

std::string megabytes(long kilobytes) { return std::to_string(kilobytes / 1024) + " MB"; }

void printTable(const orq::bench::DataModuleWork& work, const ChildRun& starts, const ChildRun& ours,
                const ChildRun& sqlite, uint64_t installationBytes, size_t installationFiles) {
  const std::string queries = std::to_string(work.nameQueries);
  const std::vector<Row> rows = {
      {"start-up `dmCreate()`: check, pack ped and pedp (10 % deleted), regenerate every index, open every table "
       "(best of " + std::to_string(work.starts) + " fresh copies)",
       "start", &starts.timings, "start.copy", "cp", 0, 2},
      {"second start on the packed folder (best of " + std::to_string(work.starts) + ")", "restart", &starts.timings,
       "restart.copy", "cp", 0, 0},
      {"new official request saved: `NextNumber`, insert, set 26 fields, post (" + std::to_string(work.saves) + " saves)",
       "save", &sqlite.timings, "save", "SQLite", work.saves, 3},
      {"names query `x_ape1 = :a AND x_nom1 = :n` (" + queries + " queries)", "query.eq", &sqlite.timings, "query.eq",
       "SQLite", work.nameQueries, 2},
      {"names query `x_ape1 LIKE 'ALVA%'` (" + queries + " queries)", "query.like", &sqlite.timings, "query.like",
       "SQLite", work.nameQueries, 2},
  };
  std::cout << "| Operation | ORQ data module | Reference | Ratio | Target | Met |\n|---|---|---|---|---|---|\n";
  for (const Row& row : rows) {
    const Timings& mine = row.step.rfind("start", 0) == 0 || row.step == "restart" ? starts.timings : ours.timings;
    const double ratio = mine.at(row.step) / row.reference->at(row.referenceStep);
    char ratioText[48], targetText[48];
    std::snprintf(ratioText, sizeof ratioText, "%.2f× %s", ratio, row.referenceName.c_str());
    std::snprintf(targetText, sizeof targetText, "≤ %g× %s", row.limit, row.referenceName.c_str());
    std::cout << "| " << row.operation << " | " << cell(mine, row.step, row.operations) << " | " << row.referenceName
              << ' ' << cell(*row.reference, row.referenceStep, row.operations) << " | " << ratioText << " | "
              << (row.limit > 0 ? targetText : "—") << " | "
              << (row.limit > 0 ? (ratio <= row.limit ? "met" : "**not met**") : "—") << " |\n";
  }
  std::cout << "\nThe installation: " << installationFiles << " files, " << installationBytes / (1024 * 1024)
            << " MB; cp copies every file of the folder. Slowest fresh start: "
            << duration(starts.timings.at("start.worst")) << "; " << starts.timings.at("start.records")
            << " official requests left after the pack.\n"
            << "Numbering (`NextNumber`, sec.dbf opened exclusively) takes "
            << duration(ours.timings.at("save.number") / work.saves) << " of each save; SQLite numbers with an UPDATE "
            << "of a sequence row in the insert's transaction (WAL, synchronous=NORMAL, index on C_PED).\n"
            << "Names queries run on the packed PED.DBF through the local SQL; the SQLite table holds the same "
            << starts.timings.at("start.records") << " live requests. Neither side has an index on the names (our "
            << "tables have none), so both scan. Rows found: ours " << ours.timings.at("query.eq.rows") << " and "
            << ours.timings.at("query.like.rows") << ", SQLite " << sqlite.timings.at("query.eq.rows") << " and "
            << sqlite.timings.at("query.like.rows")
            << (ours.timings.at("query.eq.rows") == sqlite.timings.at("query.eq.rows") &&
                        ours.timings.at("query.like.rows") == sqlite.timings.at("query.like.rows")
                    ? ".\n"
                    : " — **the row counts differ**.\n")
            << "Peak memory (ru_maxrss): start-ups " << megabytes(starts.peakKilobytes) << ", data module queries and "
            << "saves " << megabytes(ours.peakKilobytes) << ", SQLite " << megabytes(sqlite.peakKilobytes) << ".\n";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);  // the data module's timer needs one
  orq::bench::DataModuleWork work;
  if (argc > 1) {
    work.office.officialRequests = work.office.personalRequests = uint32_t(std::stoul(argv[1]));
    work.office.aliases = std::max<uint32_t>(1, work.office.officialRequests / 25);
  }
  const std::string base = argc > 2 ? argv[2] : "/tmp";
  return orq::bench::inWorkFolder(base, "data_module_bench", [&](const std::filesystem::path& folder) {
    std::cout << "Office: " << work.office.officialRequests << " official requests, " << work.office.personalRequests
              << " personal requests, one in " << work.office.deleteEvery << " deleted, " << work.office.aliases
              << " aliases; " << std::thread::hardware_concurrency() << " cores, " << orq::bench::cpuName() << ".\n\n";
    const auto prepared = folder / "prepared";
    const auto filled = orq::bench::runInChild([&] {
      Timings t;
      t["fill"] = orq::bench::seconds([&] { orq::bench::installBusyOffice(prepared, work.office); });
      return t;
    });
    uint64_t bytes = 0;
    const auto files = orq::bench::folderFiles(prepared);
    for (const auto& f : files) bytes += std::filesystem::file_size(f);
    const auto starts = orq::bench::runInChild([&] { return orq::bench::runStartUps(work, prepared, folder / "starts"); });
    std::filesystem::remove_all(folder / "starts");
    const auto ours = orq::bench::runInChild([&] { return orq::bench::runDataModuleWork(work, prepared, folder / "work"); });
    std::filesystem::remove_all(folder / "work");
    const auto sqlite = orq::bench::runInChild([&] { return orq::bench::runSqliteReference(work, folder / "sqlite"); });
    printTable(work, starts, ours, sqlite, bytes, files.size());
    std::cout << "(Preparing the office took " << duration(filled.timings.at("fill")) << ".)\n";
  });
}
