// How a cursor over one table finds its records. SQLite hands over the columns a statement
// compares for equality; when one of them has an index tag the records come from a seek on
// it, otherwise from a scan. Every equality is also checked while fetching, so that only
// matching records are kept (SQLite checks them again: a plan only has to keep every record
// that can match).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/dbf/Table.h"

namespace orq::sql {

struct ScanPlan {
  std::optional<std::string> seekTag;  // the tag sought with the first key
  std::vector<size_t> keyColumns;      // columns compared for equality, in the order keys come
  std::vector<int> slotOf;             // per column: its place among a record's kept values, or -1
                                       // (not kept: read from the table when asked for)
  size_t slots = 0;

  // "seek TAG", "scan" or "scan, filter A,B": what EXPLAIN QUERY PLAN shows.
  std::string description(const dbf::Table& table) const;
};

// `equalColumns` are compared for equality with values known when the cursor starts;
// `usedColumns` has bit i set when column i is read (bit 63: every column from 63 on).
ScanPlan planScan(const dbf::Table& table, std::vector<size_t> equalColumns, uint64_t usedColumns);

// The records a cursor visits and the used values of each.
struct FetchedRows {
  std::vector<uint32_t> recnos;
  std::vector<dbf::Value> values;  // plan.slots per record
};

// `keys` follow plan.keyColumns; a key that is absent (a value SQLite would convert before
// comparing) neither seeks nor filters.
FetchedRows fetchRows(dbf::Table& table, const ScanPlan& plan, const std::vector<std::optional<dbf::Value>>& keys,
                      uint64_t& recordsVisited);

}  // namespace orq::sql
