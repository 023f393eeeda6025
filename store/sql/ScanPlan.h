// How a cursor over one table finds its records. SQLite hands over the columns a statement
// compares for equality; when one of them has an index tag the records come from a seek on
// it, otherwise from a scan. Every equality is also checked while fetching, so that only
// matching records are kept (SQLite checks them again: a plan only has to keep every record
// that can match). Likewise a LIKE on a character column drops the records whose text does
// not begin with the pattern's fixed start, ignoring ASCII case as LIKE does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/dbf/Table.h"

namespace orq::sql {

struct ScanPlan {
  std::optional<std::string> seekTag;  // the tag sought with the first key
  std::vector<size_t> keyColumns;      // columns compared for equality, in the order keys come
  std::vector<size_t> likeColumns;     // character columns compared with LIKE; their patterns
                                       // come after the keys
  std::vector<int> slotOf;             // per column: its place among a record's kept values, or -1
                                       // (not kept: read from the table when asked for)
  size_t slots = 0;

  // "seek TAG", "scan" or "scan, filter A,B": what EXPLAIN QUERY PLAN shows.
  std::string description(const dbf::Table& table) const;
};

// `equalColumns` are compared for equality with values known when the cursor starts, and
// `likeColumns` with LIKE patterns known then; `usedColumns` has bit i set when column i is
// read (bit 63: every column from 63 on).
ScanPlan planScan(const dbf::Table& table, std::vector<size_t> equalColumns, uint64_t usedColumns,
                  std::vector<size_t> likeColumns = {});

// The text every value matching the LIKE pattern begins with, ignoring ASCII case: the
// pattern up to its first wildcard.
std::string likePrefix(std::string_view pattern);

// The records a cursor visits and the used values of each.
struct FetchedRows {
  std::vector<uint32_t> recnos;
  std::vector<dbf::Value> values;  // plan.slots per record
};

// `keys` follow plan.keyColumns; a key that is absent (a value SQLite would convert before
// comparing) neither seeks nor filters. `prefixes` follow plan.likeColumns (likePrefix of
// each pattern); an absent one (a pattern that is not text) filters nothing.
FetchedRows fetchRows(dbf::Table& table, const ScanPlan& plan, const std::vector<std::optional<dbf::Value>>& keys,
                      uint64_t& recordsVisited, const std::vector<std::optional<std::string>>& prefixes = {});

}  // namespace orq::sql
