// The data module on the busy office: its start-up, the local SQL's names queries and new
// official requests saved as the request window saves them.
#include "bench/DataModuleRun.h"

#include <algorithm>
#include <stdexcept>

#include "store/FieldValues.h"
#include "store/UdmReg.h"
#include "store/sql/LocalSql.h"
#include "tests/support/ScriptedPrompter.h"

namespace orq::bench {

const char* const kNamesQuery = "SELECT c_ped, x_ape1, x_nom1, f_ped FROM \"ped.dbf\" WHERE x_ape1 = :a AND x_nom1 = :n";
const char* const kNamesPrefixQuery = "SELECT c_ped, x_ape1, x_nom1, f_ped FROM \"ped.dbf\" WHERE x_ape1 LIKE :p";

namespace {

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("data module: " + what);
}

// A start that showed any message went wrong somewhere.
void requireSilent(const test::ScriptedPrompter& prompter, bool started) {
  std::string shown;
  for (const auto& line : prompter.shown) shown += "\n  " + line;
  require(started && shown.empty(), "the start-up did not run cleanly:" + shown);
}

double startOnce(const std::filesystem::path& folder, uint32_t& records) {
  test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  bool started = false;
  const double took = seconds([&] { started = dm.dmCreate(); });
  requireSilent(prompter, started);
  records = uint32_t(dm.ped->recordCount());
  return took;
}

}  // namespace

std::vector<SoughtName> soughtNames(const DataModuleWork& work) {
  std::vector<SoughtName> sought;
  for (uint32_t i = 0; i < work.nameQueries; ++i) {
    uint32_t number = 1 + uint32_t(uint64_t(i) * 4973 % work.office.officialRequests);
    if (number % work.office.deleteEvery == 0) ++number;
    const Person p = inventedPerson(number);
    sought.push_back({p.surname1, p.name1, p.surname1.substr(0, 4) + "%"});
  }
  return sought;
}

Timings runStartUps(const DataModuleWork& work, const std::filesystem::path& prepared, const std::filesystem::path& scratch) {
  Timings t;
  const auto folder = scratch / "office";
  uint32_t records = 0;
  for (int run = 0; run < work.starts; ++run) {
    copyFolder(prepared, folder);
    const double took = startOnce(folder, records);
    t["start"] = run == 0 ? took : std::min(t["start"], took);
    t["start.worst"] = std::max(t["start.worst"], took);
  }
  t["start.records"] = records;
  t["start.copy"] = copySeconds(folderFiles(prepared), scratch / "copy");
  for (int run = 0; run < work.starts; ++run) {
    const double took = startOnce(folder, records);
    t["restart"] = run == 0 ? took : std::min(t["restart"], took);
  }
  require(records == uint32_t(t["start.records"]), "a second start changed the number of requests");
  t["restart.copy"] = copySeconds(folderFiles(folder), scratch / "copy");
  return t;
}

Timings runDataModuleWork(const DataModuleWork& work, const std::filesystem::path& prepared,
                          const std::filesystem::path& scratch) {
  Timings t;
  const auto folder = scratch / "office";
  copyFolder(prepared, folder);
  test::ScriptedPrompter prompter;
  store::Tdm dm(folder, prompter);
  requireSilent(prompter, dm.dmCreate());

  sql::LocalSql localSql(folder);
  size_t rows = 0, likeRows = 0;
  for (const SoughtName& s : soughtNames(work)) {
    t["query.eq"] += seconds([&] { rows += localSql.select(kNamesQuery, {{"a", s.surname}, {"n", s.name}}).rows.size(); });
    t["query.like"] += seconds([&] { likeRows += localSql.select(kNamesPrefixQuery, {{"p", s.prefix}}).rows.size(); });
  }
  t["query.eq.rows"] = double(rows);
  t["query.like.rows"] = double(likeRows);

  // The clerk's typed values, ready before the clock starts: what the window's controls hold.
  const auto& fields = dm.ped->table().fields();
  const auto fieldOf = [&](const char* column) -> const dbf::FieldDef& {
    return fields[dm.ped->table().requireField(column)];
  };
  std::vector<std::vector<std::pair<QString, QVariant>>> typed;
  const uint32_t firstNumber = work.office.officialRequests + 1;
  for (uint32_t i = 0; i < work.saves; ++i) {
    auto& form = typed.emplace_back();
    for (const auto& [column, value] : typedOfficialRequest(firstNumber + i))
      if (std::string_view(column) != "C_PED") form.emplace_back(column, store::fromDbf(fieldOf(column), value));
  }

  const int before = dm.ped->recordCount();
  int lastNumber = 0;
  for (const auto& form : typed) {
    t["save"] += seconds([&] {
      dm.PostPermitted = true;
      dm.ped->insert();
      t["save.number"] += seconds([&] { lastNumber = dm.NextNumber("ped"); });
      dm.ped->fieldByName("C_PED").setValue(lastNumber);
      for (const auto& [column, value] : form) dm.ped->fieldByName(column).setValue(value);
      dm.ped->post();
    });
  }
  require(lastNumber == int(firstNumber + work.saves - 1), "the numbering skipped");
  require(dm.ped->recordCount() == before + int(work.saves), "a saved request is missing");
  require(dm.ped->fieldByName("C_PED").asInteger() == lastNumber, "the last request saved is not the current one");
  require(prompter.shown.empty(), "a save showed a message");
  return t;
}

}  // namespace orq::bench
