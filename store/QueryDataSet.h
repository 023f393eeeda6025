// A read-only data set whose rows come from one SQL statement of the local SQL engine. The
// text is set as lines (joined by line breaks when run); parameters are bound by name.
#pragma once

#include <QMap>
#include <QStringList>
#include <filesystem>

#include "store/DataSet.h"
#include "store/sql/LocalSql.h"

namespace orq::store {

class QueryDataSet : public DataSet {
 public:
  QueryDataSet(QString name, std::filesystem::path folder);

  QStringList sql;                 // the statement's lines
  QMap<QString, QVariant> params;  // ":name" -> value

  QString text() const { return sql.join("\n"); }
  // Runs the text as a statement that returns no rows (DELETE, UPDATE); rows changed.
  qint64 execSql();

 protected:
  std::vector<Column> openBackend() override;
  void closeBackend() override { rows_.clear(); }
  std::vector<RowId> backendRows() override;
  Row fetch(RowId id) override;
  RowId store(std::optional<RowId>, const Row&) override;
  void erase(RowId) override;

 private:
  sql::Params boundParams() const;

  std::filesystem::path folder_;
  // The rows as the engine gave them, converted when read: a list of many rows shows few.
  std::vector<dbf::FieldDef> fields_;
  std::vector<std::vector<dbf::Value>> rows_;
};

}  // namespace orq::store
