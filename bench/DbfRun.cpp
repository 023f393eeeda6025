// Runs the workload on a PED.DBF of our engine. The table is opened shared for the
// everyday steps, as the program opens it (each call takes the OS lock and rereads the
// header), and exclusively for pack and index regeneration, which demand it.
#include "bench/DbfRun.h"

#include <stdexcept>

#include "store/dbf/MdxFile.h"

namespace orq::bench {
namespace {

using dbf::OpenMode;
using dbf::Table;

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("our engine: " + what);
}

std::vector<std::filesystem::path> tableFiles(const std::filesystem::path& dbf) {
  return {dbf, dbf::companionFile(dbf, ".DBT"), dbf::companionFile(dbf, ".MDX")};
}

// Replaces the production index with an empty one of the same tags, so that reindex has
// everything to regenerate.
void emptyIndex(const std::filesystem::path& dbf) {
  const auto mdx = dbf::companionFile(dbf, ".MDX");
  const auto tags = dbf::MdxFile(mdx, dbf::RawFile::Access::ReadOnly).tags();
  std::filesystem::remove(mdx);
  dbf::MdxFile::create(mdx, dbf.stem().string(), tags);
}

}  // namespace

Timings runDbf(const Workload& work, const std::filesystem::path& folder) {
  Timings t;
  const auto path = folder / "PED.DBF";
  Table::create(path, pedDesign());
  {
    Table table(path, OpenMode::Shared);
    const auto& fields = table.fields();

    t["append"] = seconds([&] {
      for (uint32_t r = 1; r <= work.records; ++r) table.append(pedRequest(fields, r));
    });
    require(table.recordCount() == work.records, "append lost records");

    size_t decoded = 0;
    t["scan"] = seconds([&] {
      table.scan([&](uint32_t, const dbf::RecordView& view) {
        decoded += view.record().values.size();
        return true;
      });
    });
    require(decoded == size_t(work.records) * fields.size(), "scan missed fields");

    const auto keys = shuffledRecnos(work.records, work.seeks, 1);
    size_t found = 0;
    t["seek"] = seconds([&] {
      for (uint32_t key : keys) found += table.seek("C_PED", double(key)).size();
    });
    require(found == keys.size(), "seek missed keys");

    const auto changed = shuffledRecnos(work.records, work.updates, 2);
    for (size_t first = 0; first < changed.size(); first += work.updateBatch) {
      const auto edits = answeredRequests(fields, work, changed, first, work.updateBatch);
      t["update"] += seconds([&] {
        for (size_t i = 0; i < edits.size(); ++i) table.update(changed[first + i], edits[i]);
      });
    }
    require(table.seek("C_PED", double(updatedKey(work, 0))) == std::vector<uint32_t>{changed[0]},
            "an updated key is not in the index");

    for (uint32_t r = work.deleteEvery; r <= work.records; r += work.deleteEvery) table.setDeleted(r, true);
  }

  t["pack.copy"] = copySeconds(tableFiles(path), folder / "copy");
  const uint32_t kept = work.records - work.records / work.deleteEvery;
  {
    Table table(path, OpenMode::Exclusive);
    t["pack"] = seconds([&] { require(table.pack(), "pack found nothing to drop"); });
    require(table.recordCount() == kept, "pack kept the wrong records");
    t["reindex.check"] = seconds([&] { require(!table.reindex(), "reindex rewrote a sound index"); });
  }

  t["reindex.copy"] = copySeconds(tableFiles(path), folder / "copy");
  emptyIndex(path);
  Table table(path, OpenMode::Exclusive);
  t["reindex.rebuild"] = seconds([&] { require(table.reindex(), "reindex left an empty index alone"); });
  require(table.indexOrder("C_PED").size() == kept, "the regenerated index misses records");
  return t;
}

}  // namespace orq::bench
