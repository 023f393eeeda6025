// What a data set's table looks like on disk now: its change counter and record count, which
// every write moves, by this program or by another workstation on the shared folder. A list
// that remembers the stamp it was filled at knows when to read its rows again.
#pragma once

#include <cstdint>
#include <optional>

#include "store/DataSet.h"

namespace orq::store {

struct TableStamp {
  uint32_t changes = 0;
  uint32_t records = 0;
  bool operator==(const TableStamp&) const = default;
};

// None for a closed data set or one not over a dBase table.
std::optional<TableStamp> tableStamp(DataSet& dataSet);

}  // namespace orq::store
