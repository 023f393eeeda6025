// record_lock_bench: what the record lock costs a clerk on a busy office's PED.DBF. An edit
// takes the record's lock and reads the record afresh; its save checks that the record is the
// one the edit began from, writes it and frees the lock. Measured against the same work
// without a lock (the engine reads and writes the record, nothing more), and browsing through
// the requests, which takes no record lock. Prints a Markdown table.
//   record_lock_bench [requests] [folder for the temporary files]
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "bench/Measure.h"
#include "bench/OfficeData.h"
#include "store/DbfDataSet.h"

namespace {

using orq::bench::duration;
using orq::bench::seconds;

constexpr int kSaves = 2000;
constexpr int kRounds = 5;

double best(const std::function<void()>& work) {
  double fastest = 1e9;
  for (int round = 0; round < kRounds; ++round) fastest = std::min(fastest, seconds(work));
  return fastest;
}

void run(const std::filesystem::path& folder, uint32_t requests) {
  orq::bench::installBusyOffice(folder, {requests, 10, 10, 1000000});
  orq::store::DbfDataSet ped("ped", folder, "PED.DBF");
  ped.setIndexName("C_PED");
  ped.open();
  orq::dbf::Table& table = ped.table();
  const size_t obs = table.requireField("X_OBS");

  // Without a lock: the record read, one column changed, the record written.
  const double plain = best([&] {
    ped.first();
    for (int i = 0; i < kSaves; ++i) {
      const auto recno = uint32_t(i + 1);
      auto record = table.read(recno);
      record.values[obs] = std::string("SIN BLOQUEO ") + std::to_string(i);
      table.update(recno, record.values);
    }
  });
  // The edit's start alone: lock, fresh read, and the cancel that frees it.
  const double editStart = best([&] {
    ped.first();
    for (int i = 0; i < kSaves; ++i) {
      ped.edit();
      ped.cancel();
      ped.next();
    }
  });
  // The clerk's save: edit (lock, fresh read), a column typed, post (check, write, unlock).
  const double locked = best([&] {
    ped.first();
    for (int i = 0; i < kSaves; ++i) {
      ped.edit();
      ped["X_OBS"].setValue(QString("CON BLOQUEO %1").arg(i));
      ped.post();
      ped.next();
    }
  });
  const double moves = best([&] {
    ped.first();
    for (int i = 0; i < kSaves; ++i) ped.next();
  });

  const double ratio = locked / (plain + moves);
  std::printf("| Operation (%d records of %u) | Time per record | Ratio | Target | Met |\n|---|---|---|---|---|\n", kSaves,
              requests);
  std::printf("| read + change + write, no lock (engine) | %s | — | — | — |\n", duration(plain / kSaves).c_str());
  std::printf("| browse: move to the next request | %s | — | — | — |\n", duration(moves / kSaves).c_str());
  std::printf("| edit's start and cancel: lock, fresh read, unlock | %s | — | — | — |\n",
              duration((editStart - moves) / kSaves).c_str());
  std::printf("| save with its lock: edit, one column, post | %s | %.2f× the save without lock | ≤ 1.5× | %s |\n",
              duration((locked - moves) / kSaves).c_str(), ratio, ratio <= 1.5 ? "met" : "**not met**");
  std::cout << "\nThe save's ratio counts the move to the next request on both sides. Machine: " << orq::bench::cpuName()
            << ".\n";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const uint32_t requests = argc > 1 ? uint32_t(std::stoul(argv[1])) : 100000;
  return orq::bench::inWorkFolder(argc > 2 ? argv[2] : "/tmp", "record_lock_bench",
                                  [&](const std::filesystem::path& folder) { run(folder, requests); });
}
