// Choosing between a seek and a scan, and fetching the records a plan finds.
#include "store/sql/ScanPlan.h"

#include <algorithm>

#include "base/FolderFile.h"

namespace orq::sql {
namespace {

std::optional<std::string> tagOn(const dbf::Table& table, size_t column) {
  for (const auto& tag : table.tags())
    if (equalsNoCase(tag.field, table.fields()[column].name)) return tag.name;
  return std::nullopt;
}

// True when the record's value of every usable key column equals its key.
template <typename ValueOf>
bool matches(const ScanPlan& plan, const std::vector<std::optional<dbf::Value>>& keys, const ValueOf& valueOf) {
  for (size_t k = 0; k < keys.size(); ++k)
    if (keys[k] && valueOf(plan.keyColumns[k]) != *keys[k]) return false;
  return true;
}

template <typename ValueOf>
void keep(const ScanPlan& plan, uint32_t recno, const ValueOf& valueOf, FetchedRows& rows) {
  rows.recnos.push_back(recno);
  for (size_t column = 0; column < plan.slotOf.size(); ++column)
    if (plan.slotOf[column] >= 0) rows.values.push_back(valueOf(column));
}

}  // namespace

std::string ScanPlan::description(const dbf::Table& table) const {
  if (seekTag) return "seek " + *seekTag;
  std::string text = "scan";
  for (size_t k = 0; k < keyColumns.size(); ++k) text += (k ? "," : ", filter ") + table.fields()[keyColumns[k]].name;
  return text;
}

ScanPlan planScan(const dbf::Table& table, std::vector<size_t> equalColumns, uint64_t usedColumns) {
  ScanPlan plan;
  const auto indexed = std::find_if(equalColumns.begin(), equalColumns.end(),
                                    [&](size_t column) { return tagOn(table, column).has_value(); });
  if (indexed != equalColumns.end()) {
    plan.seekTag = tagOn(table, *indexed);
    std::rotate(equalColumns.begin(), indexed, indexed + 1);
  }
  plan.keyColumns = std::move(equalColumns);
  plan.slotOf.assign(table.fields().size(), -1);
  // Memo bytes are left to be read when SQLite asks for them: an UPDATE marks every column
  // used but asks only for those it changes.
  for (size_t column = 0; column < plan.slotOf.size(); ++column)
    if (usedColumns & (uint64_t(1) << std::min<size_t>(column, 63)) && !dbf::isMemoType(table.fields()[column].type))
      plan.slotOf[column] = int(plan.slots++);
  return plan;
}

FetchedRows fetchRows(dbf::Table& table, const ScanPlan& plan, const std::vector<std::optional<dbf::Value>>& keys,
                      uint64_t& recordsVisited) {
  FetchedRows rows;
  if (plan.seekTag && !keys.empty() && keys[0]) {
    for (uint32_t recno : table.seek(*plan.seekTag, *keys[0])) {
      ++recordsVisited;
      const dbf::Record record = table.read(recno);
      const auto valueOf = [&](size_t column) { return record.values[column]; };
      if (matches(plan, keys, valueOf)) keep(plan, recno, valueOf, rows);
    }
    return rows;
  }
  table.scan([&](uint32_t recno, const dbf::RecordView& view) {
    ++recordsVisited;
    const auto valueOf = [&](size_t column) { return view.value(column); };
    if (!view.deleted() && matches(plan, keys, valueOf)) keep(plan, recno, valueOf, rows);
    return true;
  });
  return rows;
}

}  // namespace orq::sql
