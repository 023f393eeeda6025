// record_lock_bench: what the record lock costs a clerk on a busy office's PED.DBF. An edit
// takes the record's lock and reads the record afresh; its save checks that the record is the
// one the edit began from, writes it and frees the lock. Measured against the same edit and
// save through a data set that takes no lock and checks nothing (as saves were before the
// locks), and browsing through the requests, which takes no record lock. Prints a Markdown
// table.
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

// The same table without record locks: an edit holds nothing and a save writes the row over
// whatever is stored.
class UnlockedDataSet : public orq::store::DbfDataSet {
 public:
  using DbfDataSet::DbfDataSet;

 protected:
  Row holdForEdit(RowId id) override { return fetch(id); }
  void releaseEdit(RowId) override {}
  RowId storeEdited(RowId id, const Row&, const Row& after) override { return store(id, after); }
};

double best(const std::function<void()>& work) {
  double fastest = 1e9;
  for (int round = 0; round < kRounds; ++round) fastest = std::min(fastest, seconds(work));
  return fastest;
}

void run(const std::filesystem::path& folder, uint32_t requests) {
  orq::bench::installBusyOffice(folder, {requests, 10, 10, 1000000});
  orq::store::DbfDataSet ped("ped", folder, "PED.DBF");
  UnlockedDataSet unlocked("ped", folder, "PED.DBF");
  for (orq::store::DbfDataSet* ds : {static_cast<orq::store::DbfDataSet*>(&ped), static_cast<orq::store::DbfDataSet*>(&unlocked)}) {
    ds->setIndexName("C_PED");
    ds->open();
  }
  // The clerk's save: edit, a column typed, post, and on to the next request.
  const auto saves = [&](orq::store::DataSet& requests, const char* text) {
    return best([&] {
      requests.first();
      for (int i = 0; i < kSaves; ++i) {
        requests.edit();
        requests["X_OBS"].setValue(QString("%1 %2").arg(text).arg(i));
        requests.post();
        requests.next();
      }
    });
  };
  const double plain = saves(unlocked, "SIN BLOQUEO");
  const double locked = saves(ped, "CON BLOQUEO");
  // The edit's start alone: lock, fresh read, and the cancel that frees it.
  const double editStart = best([&] {
    ped.first();
    for (int i = 0; i < kSaves; ++i) {
      ped.edit();
      ped.cancel();
      ped.next();
    }
  });
  const double moves = best([&] {
    ped.first();
    for (int i = 0; i < kSaves; ++i) ped.next();
  });
  const double movesUnlocked = best([&] {
    unlocked.first();
    for (int i = 0; i < kSaves; ++i) unlocked.next();
  });

  const double ratio = (locked - moves) / (plain - movesUnlocked);
  std::printf("| Operation (%d requests of %u) | Time per request | Ratio | Target | Met |\n|---|---|---|---|---|\n", kSaves,
              requests);
  std::printf("| browse: move to the next request | %s | %.2f× without locks | — | — |\n", duration(moves / kSaves).c_str(),
              moves / movesUnlocked);
  std::printf("| edit's start and cancel: lock, fresh read, unlock | %s | — | — | — |\n",
              duration((editStart - moves) / kSaves).c_str());
  std::printf("| save without locks: edit, one column, post | %s | — | — | — |\n",
              duration((plain - movesUnlocked) / kSaves).c_str());
  std::printf("| save with its lock: edit (lock, fresh read), one column, post (check, write, unlock) | %s | %.2f× "
              "without | ≤ 1.5× | %s |\n",
              duration((locked - moves) / kSaves).c_str(), ratio, ratio <= 1.5 ? "met" : "**not met**");
  std::cout << "\nMachine: " << orq::bench::cpuName() << ".\n";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const uint32_t requests = argc > 1 ? uint32_t(std::stoul(argv[1])) : 100000;
  return orq::bench::inWorkFolder(argc > 2 ? argv[2] : "/tmp", "record_lock_bench",
                                  [&](const std::filesystem::path& folder) { run(folder, requests); });
}
