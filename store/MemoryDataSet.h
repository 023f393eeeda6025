// A data set held in memory only: records fetched from the central office's services.
// Never written to disk; emptied with emptyTable().
#pragma once

#include <map>

#include "store/DataSet.h"

namespace orq::store {

class MemoryDataSet : public DataSet {
 public:
  MemoryDataSet(QString name, std::vector<Column> columns);
  void emptyTable();

 protected:
  std::vector<Column> openBackend() override { return columns_; }
  void closeBackend() override {}
  std::vector<RowId> backendRows() override;
  Row fetch(RowId id) override { return rows_.at(id); }
  RowId store(std::optional<RowId> id, const Row& row) override;
  void erase(RowId id) override { rows_.erase(id); }

 private:
  std::vector<Column> columns_;
  std::map<RowId, Row> rows_;  // ids grow with every insertion, so the map keeps insertion order
  RowId nextId_ = 1;
};

}  // namespace orq::store
