// A data set over one dBase table of the program folder, shown in the order of one index
// tag (or in file order), reading and writing through the dBase engine.
#pragma once

#include <filesystem>

#include "store/DataSet.h"
#include "store/dbf/Table.h"

namespace orq::store {

class DbfDataSet : public DataSet {
 public:
  DbfDataSet(QString name, std::filesystem::path folder, QString tableName);

  const QString& tableName() const { return tableName_; }
  void setTableName(const QString& tableName);  // closed data sets only
  std::filesystem::path path() const;
  void setExclusive(bool exclusive);            // closed data sets only
  bool exclusive() const { return exclusive_; }
  void setIndexName(const QString& tag);        // empty: file order
  const QString& indexName() const { return indexName_; }
  dbf::Table& table();                          // open data sets only

 protected:
  std::vector<Column> openBackend() override;
  void closeBackend() override;
  std::vector<RowId> backendRows() override;
  std::vector<RowId> backendRowsWhere(size_t column, const QVariant& value) override;
  Row fetch(RowId id) override;
  RowId store(std::optional<RowId> id, const Row& row) override;
  void erase(RowId id) override;
  Row holdForEdit(RowId id) override;
  void releaseEdit(RowId id) override;
  RowId storeEdited(RowId id, const Row& before, const Row& after) override;
  int compareOrder(const Row& a, const Row& b) const override;
  std::optional<std::vector<RowId>> backendSeek(const QVariantList& values) override;

 private:
  void requireClosed() const;
  std::optional<QString> tagOn(size_t column) const;
  std::vector<RowId> seekColumn(size_t column, const QVariant& value);
  Row rowOf(const dbf::Record& record) const;
  std::vector<dbf::Value> valuesOf(const Row& row) const;

  std::filesystem::path folder_;
  QString tableName_;
  QString indexName_;
  bool exclusive_ = false;
  std::unique_ptr<dbf::Table> table_;
  int indexColumn_ = -1;
};

}  // namespace orq::store
