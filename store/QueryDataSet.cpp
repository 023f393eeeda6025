// Query rows as a read-only data set; errors of the SQL engine become DataSetErrors carrying
// the engine's message.
#include "store/QueryDataSet.h"

#include "store/FieldValues.h"

namespace orq::store {
namespace {

// Converts a bound parameter to an engine value: null becomes monostate, dates and date-times keep
// only year, month and day, whole numbers become doubles, and any other type goes as its text.
dbf::Value paramValue(const QVariant& v) {
  if (v.isNull()) return std::monostate{};
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QDate: return dbf::Date{v.toDate().year(), v.toDate().month(), v.toDate().day()};
    case QMetaType::QDateTime: {
      const QDate d = v.toDateTime().date();
      return dbf::Date{d.year(), d.month(), d.day()};
    }
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: return v.toDouble();
    default: return v.toString().toStdString();
  }
}

// Result columns carry the source column's type but not its width; numbers are shown as
// floating values.
dbf::FieldDef resultField(const sql::ResultColumn& column) {
  // Every column gets width 20; only number types get 2 decimals, the rest keep 0.
  dbf::FieldDef f{column.name, column.type, 20, 0};
  if (dbf::isNumberType(column.type)) f.decimals = 2;
  return f;
}

}  // namespace

QueryDataSet::QueryDataSet(QString name, std::filesystem::path folder)
    : DataSet(std::move(name)), folder_(std::move(folder)) {}

sql::Params QueryDataSet::boundParams() const {
  sql::Params bound;
  // Each key is passed as written, with its value converted by paramValue.
  for (auto it = params.begin(); it != params.end(); ++it) bound[it.key().toStdString()] = paramValue(it.value());
  return bound;
}

std::vector<DataSet::Column> QueryDataSet::openBackend() {
  sql::ResultSet result;
  try {
    result = sql::LocalSql(folder_).select(text().toStdString(), boundParams());
  } catch (const std::exception& e) {
    throw DataSetError(e.what());
  }
  std::vector<Column> columns;
  // fields_ is rebuilt in column order, so fields_[i] describes value i of every row that fetch
  // converts.
  fields_.clear();
  for (const auto& c : result.columns) {
    fields_.push_back(resultField(c));
    columns.push_back({QString::fromStdString(c.name), kindOf(fields_.back()), 0});
  }
  rows_ = std::move(result.rows);
  return columns;
}

DataSet::Row QueryDataSet::fetch(RowId id) {
  // at throws std::out_of_range for an id outside the rows; valid ids are positions 0..n-1 from
  // backendRows.
  const std::vector<dbf::Value>& values = rows_.at(size_t(id));
  Row row;
  row.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) row.push_back(fromDbf(fields_[i], values[i]));
  return row;
}

std::vector<DataSet::RowId> QueryDataSet::backendRows() {
  std::vector<RowId> ids(rows_.size());
  // Ids are row positions: three rows give ids 0, 1, 2.
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = RowId(i);
  return ids;
}

DataSet::RowId QueryDataSet::store(std::optional<RowId>, const Row&) {
  throw DataSetError(name().toStdString() + ": no se puede modificar un conjunto de datos de sólo lectura");
}

void QueryDataSet::erase(RowId) { throw DataSetError(name().toStdString() + ": no se puede modificar un conjunto de datos de sólo lectura"); }

qint64 QueryDataSet::execSql() {
  try {
    // Opens the engine on the folder for this one statement; no rows are kept.
    return sql::LocalSql(folder_).execute(text().toStdString(), boundParams());
  } catch (const std::exception& e) {
    throw DataSetError(e.what());
  }
}

}  // namespace orq::store
