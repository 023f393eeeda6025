// Rows kept in memory.
#include "store/MemoryDataSet.h"

namespace orq::store {

MemoryDataSet::MemoryDataSet(QString name, std::vector<Column> columns)
    : DataSet(std::move(name)), columns_(std::move(columns)) {}

void MemoryDataSet::emptyTable() {
  rows_.clear();
  // Only an open data set is refreshed after the rows are dropped.
  if (active()) refresh();
}

std::vector<DataSet::RowId> MemoryDataSet::backendRows() {
  std::vector<RowId> ids;
  ids.reserve(rows_.size());
  for (const auto& [id, row] : rows_) ids.push_back(id);
  return ids;
}

DataSet::RowId MemoryDataSet::store(std::optional<RowId> id, const Row& row) {
  // Without an id the row gets the next counter value (1, 2, 3 …); with one, the entry under that
  // id is replaced or created.
  const RowId stored = id.value_or(nextId_++);
  rows_[stored] = row;
  return stored;
}

}  // namespace orq::store
