// Replacing a reference table's rows while every code in use stays.
#include "tools/orqdb/ReferenceUpdate.h"

#include <map>
#include <set>
#include <stdexcept>

#include "base/FolderFile.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/Table.h"

namespace orq::tools {
namespace fs = std::filesystem;
using dbf::Table;
using dbf::Value;

namespace {

// Turns text rows into values for every field of the table, keyed by the code in its text form. A
// column the row leaves out stays a default-constructed Value. An unknown column, a value the
// field cannot hold, a null key or a repeated code throws std::invalid_argument.
std::map<std::string, std::vector<Value>> rowsByCode(const Table& table, size_t key, const std::vector<DemoRow>& rows) {
  std::map<std::string, std::vector<Value>> byCode;
  for (const auto& row : rows) {
    std::vector<Value> values(table.fields().size());
    for (const auto& [column, text] : row) {
      const int at = table.fieldIndex(column);
      if (at < 0) throw std::invalid_argument("no column named " + column + " in " + table.path().filename().string());
      const dbf::FieldDef& field = table.fields()[size_t(at)];
      values[size_t(at)] = dbf::parseValue(field, text);
      // The encoded result is dropped; the call is made only so a value too wide for its column
      // throws during the check.
      dbf::encodeField(field, values[size_t(at)]);  // refuses text wider than the column now, not half way
    }
    if (dbf::isNull(values[key])) throw std::invalid_argument("a row without " + table.fields()[key].name);
    // The key is formatted the way codesInUse and replaceReferenceRows format theirs, so the same
    // code gives the same text everywhere.
    const std::string code = dbf::formatValue(table.fields()[key], values[key]);
    // emplace returns false when the code is already in the map, which is how a code given twice
    // is caught.
    if (!byCode.emplace(code, std::move(values)).second)
      throw std::invalid_argument("the code " + code + " is given twice");
  }
  return byCode;
}

// Where each code of the table is used: code -> first use ("PED.DBF C_PROV").
std::map<std::string, std::string> codesInUse(const fs::path& dir, const ReferenceTable& reference) {
  std::map<std::string, std::string> uses;
  for (const auto& use : reference.uses) {
    const fs::path file = folderFile(dir, use.file);
    // A use file missing from the installation is skipped, so its codes do not count as in use.
    if (!fs::exists(file)) continue;
    Table table(file, dbf::OpenMode::Shared);
    const size_t column = table.requireField(use.column);
    table.scan([&](uint32_t, const dbf::RecordView& view) {
      const Value value = view.value(column);
      // Deleted records and null values are not uses; emplace keeps the first use of each code and
      // ignores later ones.
      if (!view.deleted() && !dbf::isNull(value))
        uses.emplace(dbf::formatValue(table.fields()[column], value), use.file + " " + use.column);
      return true;
    });
  }
  return uses;
}

}  // namespace

// The table is opened only to look up its fields; nothing is written.
CheckedReferences checkReferenceRows(const fs::path& dir, const ReferenceTable& reference, const std::vector<DemoRow>& rows) {
  Table table(folderFile(dir, reference.file), dbf::OpenMode::Shared);
  return {&reference, rowsByCode(table, table.requireField(reference.key), rows)};
}

ReferenceUpdate replaceReferenceRows(const fs::path& dir, const CheckedReferences& set) {
  const ReferenceTable& reference = *set.table;
  Table table(folderFile(dir, reference.file), dbf::OpenMode::Shared);
  const size_t key = table.requireField(reference.key);
  const size_t description = table.requireField(reference.description);
  const auto& fresh = set.rows;
  // Uses are gathered before the table changes, so they reflect the requests as they stand.
  const auto inUse = codesInUse(dir, reference);

  ReferenceUpdate update;
  std::set<std::string> written;
  std::vector<std::pair<uint32_t, dbf::Record>> present;
  // Live records are copied first, so the loop below can update and delete records without
  // scanning the table at the same time.
  table.scan([&](uint32_t recno, const dbf::RecordView& view) {
    if (!view.deleted()) present.emplace_back(recno, view.record());
    return true;
  });
  for (const auto& [recno, record] : present) {
    const std::string code = dbf::formatValue(table.fields()[key], record.values[key]);
    const auto given = fresh.find(code);
    // Only the first record with a code in the set takes its values. With two records of code 01
    // and 01 in the set, the first is updated and the second falls through and is deleted even
    // when 01 is in use, since given is not fresh.end().
    if (given != fresh.end() && written.insert(code).second) {
      // A record already equal to the set's values is left untouched.
      if (record.values != given->second) table.update(recno, given->second);
      continue;
    }
    // A code the new set leaves out, or a second row of a code already written.
    const auto use = inUse.find(code);
    // A record survives only when the set leaves its code out and some request still uses it.
    if (given == fresh.end() && use != inUse.end()) {
      update.kept.push_back({code, dbf::formatValue(table.fields()[description], record.values[description]), use->second});
      continue;
    }
    table.setDeleted(recno, true);
    ++update.removed;
  }
  // Codes of the set that no record matched are appended in the map's code order.
  for (const auto& [code, values] : fresh)
    if (!written.count(code)) table.append(values);
  // written is the size of the set, whether its rows were changed, added or already as given.
  update.written = fresh.size();
  return update;
}

}  // namespace orq::tools
