// Choosing between a seek and a scan, and fetching the records a plan finds.
#include "store/sql/ScanPlan.h"

#include <algorithm>

#include "base/FolderFile.h"

namespace orq::sql {
namespace {

// The first tag whose field equals the column's name, ignoring case, is chosen; a column without
// one gives nothing.
std::optional<std::string> tagOn(const dbf::Table& table, size_t column) {
  for (const auto& tag : table.tags())
    if (equalsNoCase(tag.field, table.fields()[column].name)) return tag.name;
  return std::nullopt;
}

// Only A to Z are folded, so bytes outside ASCII must match exactly.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A value that is not text passes only for an empty prefix and only when it is not null, as with
// the pattern "%".
bool startsIgnoringAsciiCase(const dbf::Value& value, const std::string& prefix) {
  const std::string* text = std::get_if<std::string>(&value);
  if (!text) return prefix.empty() && !dbf::isNull(value);
  if (text->size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (asciiLower((*text)[i]) != asciiLower(prefix[i])) return false;
  return true;
}

// True when the record's value of every usable key column equals its key and that of
// every LIKE column begins with its prefix.
template <typename ValueOf>
bool matches(const ScanPlan& plan, const std::vector<std::optional<dbf::Value>>& keys,
             const std::vector<std::optional<std::string>>& prefixes, const ValueOf& valueOf) {
  // A key that could not be made (nullopt) is skipped rather than failing the record; present keys
  // must equal the record's value exactly.
  for (size_t k = 0; k < keys.size(); ++k)
    if (keys[k] && valueOf(plan.keyColumns[k]) != *keys[k]) return false;
  // Prefixes past the plan's LIKE columns are ignored.
  for (size_t k = 0; k < prefixes.size() && k < plan.likeColumns.size(); ++k)
    if (prefixes[k] && !startsIgnoringAsciiCase(valueOf(plan.likeColumns[k]), *prefixes[k])) return false;
  return true;
}

// Values are stored row after row, one per slot in column order, so row r's slot s sits at r *
// plan.slots + s.
template <typename ValueOf>
void keep(const ScanPlan& plan, uint32_t recno, const ValueOf& valueOf, FetchedRows& rows) {
  rows.recnos.push_back(recno);
  for (size_t column = 0; column < plan.slotOf.size(); ++column)
    if (plan.slotOf[column] >= 0) rows.values.push_back(valueOf(column));
}

}  // namespace

// Handed to SQLite as idxStr, for example "seek CLI" or "scan, filter a,b, prefix c".
std::string ScanPlan::description(const dbf::Table& table) const {
  if (seekTag) return "seek " + *seekTag;
  std::string text = "scan";
  for (size_t k = 0; k < keyColumns.size(); ++k) text += (k ? "," : ", filter ") + table.fields()[keyColumns[k]].name;
  for (size_t k = 0; k < likeColumns.size(); ++k) text += (k ? "," : ", prefix ") + table.fields()[likeColumns[k]].name;
  return text;
}

// The first equality column with a tag becomes the seek, and std::rotate moves it to the front
// while keeping the others in order: {3, 5, 7} with 5 tagged gives {5, 3, 7}, so keys[0] is the
// seek value. LIKE on a column that is not Character is dropped.
ScanPlan planScan(const dbf::Table& table, std::vector<size_t> equalColumns, uint64_t usedColumns,
                  std::vector<size_t> likeColumns) {
  ScanPlan plan;
  const auto indexed = std::find_if(equalColumns.begin(), equalColumns.end(),
                                    [&](size_t column) { return tagOn(table, column).has_value(); });
  if (indexed != equalColumns.end()) {
    plan.seekTag = tagOn(table, *indexed);
    std::rotate(equalColumns.begin(), indexed, indexed + 1);
  }
  plan.keyColumns = std::move(equalColumns);
  std::erase_if(likeColumns, [&](size_t column) { return table.fields()[column].type != dbf::FieldType::Character; });
  plan.likeColumns = std::move(likeColumns);
  plan.slotOf.assign(table.fields().size(), -1);
  // Memo bytes are left to be read when SQLite asks for them: an UPDATE marks every column
  // used but asks only for those it changes.
  for (size_t column = 0; column < plan.slotOf.size(); ++column)
    if (usedColumns & (uint64_t(1) << std::min<size_t>(column, 63)) && !dbf::isMemoType(table.fields()[column].type))
      plan.slotOf[column] = int(plan.slots++);
  return plan;
}

// Takes the text before the first % or _: "AB%C" gives "AB", "%" gives "", and a pattern without
// wildcards is kept whole.
std::string likePrefix(std::string_view pattern) {
  return std::string(pattern.substr(0, std::min(pattern.find_first_of("%_"), pattern.size())));
}

FetchedRows fetchRows(dbf::Table& table, const ScanPlan& plan, const std::vector<std::optional<dbf::Value>>& keys,
                      uint64_t& recordsVisited, const std::vector<std::optional<std::string>>& prefixes) {
  FetchedRows rows;
  // The seek is used only when the first key could be made; otherwise the plan falls back to a
  // scan. Records found by the seek are still checked against every key and prefix.
  if (plan.seekTag && !keys.empty() && keys[0]) {
    for (uint32_t recno : table.seek(*plan.seekTag, *keys[0])) {
      ++recordsVisited;
      const dbf::Record record = table.read(recno);
      const auto valueOf = [&](size_t column) { return record.values[column]; };
      if (matches(plan, keys, prefixes, valueOf)) keep(plan, recno, valueOf, rows);
    }
    return rows;
  }
  table.scan([&](uint32_t recno, const dbf::RecordView& view) {
    ++recordsVisited;
    const auto valueOf = [&](size_t column) { return view.value(column); };
    // Deleted records count as visited but are never kept.
    if (!view.deleted() && matches(plan, keys, prefixes, valueOf)) keep(plan, recno, valueOf, rows);
    return true;
  });
  return rows;
}

}  // namespace orq::sql
