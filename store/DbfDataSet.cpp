// Rows of a dBase table as a data set; errors of the engine become DataSetErrors.
#include "store/DbfDataSet.h"

#include "base/FolderFile.h"
#include "store/FieldValues.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/RecordLocked.h"

namespace orq::store {
namespace {

// Runs one call into the dBase engine and turns its errors into the data set's: a held lock
// becomes an InUse refusal naming the holding station, a changed or deleted record a Changed or
// Gone refusal, and any other engine error a DataSetError with the engine's message. The work's
// own result is returned unchanged.
template <typename Work>
auto engine(Work work) -> decltype(work()) {
  try {
    return work();
  } catch (const dbf::RecordLocked& e) {
    throw RecordRefused(RecordRefused::Reason::InUse, QString::fromStdString(e.holder()),
                        "está siendo modificado en otra estación (" + e.holder() + ")");
  } catch (const dbf::RecordChanged& e) {
    // gone() decides between Gone and Changed, so a record deleted elsewhere is not reported as
    // merely modified.
    if (e.gone()) throw RecordRefused(RecordRefused::Reason::Gone, {}, "fue eliminado en otra estación");
    throw RecordRefused(RecordRefused::Reason::Changed, {}, "fue modificado en otra estación");
  } catch (const dbf::DbfError& e) {
    throw DataSetError(e.what());
  }
}

}  // namespace

DbfDataSet::DbfDataSet(QString name, std::filesystem::path folder, QString tableName)
    : DataSet(std::move(name)), folder_(std::move(folder)), tableName_(std::move(tableName)) {}

// Guards the settings that open() reads, which cannot change under an open table.
void DbfDataSet::requireClosed() const {
  if (active()) throw DataSetError(name().toStdString() + ": no se puede realizar esta operación en un conjunto de datos abierto");
}

void DbfDataSet::setTableName(const QString& tableName) {
  requireClosed();
  tableName_ = tableName;
}

std::filesystem::path DbfDataSet::path() const { return folderFile(folder_, tableName_.toStdString()); }

void DbfDataSet::setExclusive(bool exclusive) {
  requireClosed();
  exclusive_ = exclusive;
}

// Unlike the table name and exclusivity, the index may change while open: the tag is matched again
// case-insensitively and the rows are reread in its order. An unknown tag here leaves indexColumn_
// at -1, so the rows come in file order instead of failing as open() does.
void DbfDataSet::setIndexName(const QString& tag) {
  indexName_ = tag;
  if (active()) {
    indexColumn_ = -1;
    for (const auto& t : table_->tags())
      if (QString::fromStdString(t.name).compare(tag, Qt::CaseInsensitive) == 0) indexColumn_ = table_->fieldIndex(t.field);
    refresh();
  }
}

dbf::Table& DbfDataSet::table() {
  if (!table_) throw DataSetError(name().toStdString() + ": no se puede realizar esta operación en un conjunto de datos cerrado");
  return *table_;
}

// Opens the table shared or exclusive, then resolves the named index tag to the column it is built
// on. A missing tag closes the table again before throwing, so a failed open keeps no file open.
std::vector<DataSet::Column> DbfDataSet::openBackend() {
  table_ = engine([&] {
    return dbf::Table::openWaiting(path(), exclusive_ ? dbf::OpenMode::Exclusive : dbf::OpenMode::Shared);
  });
  indexColumn_ = -1;
  if (!indexName_.isEmpty()) {
    for (const auto& t : table_->tags())
      if (QString::fromStdString(t.name).compare(indexName_, Qt::CaseInsensitive) == 0) indexColumn_ = table_->fieldIndex(t.field);
    if (indexColumn_ < 0) {
      table_.reset();
      throw DataSetError(tableName_.toStdString() + ": no hay índice " + indexName_.toStdString());
    }
  }
  // Each column takes its kind from kindOf and its size from the field's length.
  std::vector<Column> columns;
  for (const auto& f : table_->fields()) columns.push_back({QString::fromStdString(f.name), kindOf(f), f.length});
  return columns;
}

void DbfDataSet::closeBackend() { table_.reset(); }

// With an index, the tag's order gives the rows; otherwise a scan in record-number order keeps
// every record not marked deleted. Record numbers serve as row ids.
std::vector<DataSet::RowId> DbfDataSet::backendRows() {
  return engine([&] {
    std::vector<RowId> ids;
    if (indexColumn_ >= 0) {
      for (uint32_t recno : table_->indexOrder(indexName_.toStdString())) ids.push_back(recno);
      return ids;
    }
    table_->scan([&](uint32_t recno, const dbf::RecordView& view) {
      if (!view.deleted()) ids.push_back(recno);
      return true;
    });
    return ids;
  });
}

// The first tag built on that column, or nullopt when none is.
std::optional<QString> DbfDataSet::tagOn(size_t column) const {
  for (const auto& t : table_->tags())
    if (table_->fieldIndex(t.field) == int(column)) return QString::fromStdString(t.name);
  return std::nullopt;
}

// Only for a column that has a tag: tag is dereferenced without a check. The value is first
// brought to the column's kind, as a clerk's entry would be.
std::vector<DataSet::RowId> DbfDataSet::seekColumn(size_t column, const QVariant& value) {
  const auto tag = tagOn(column);
  const dbf::FieldDef& field = table_->fields()[column];
  dbf::Value key;
  try {
    key = toDbf(field, convertTo(kindOf(field), value, QString::fromStdString(field.name)));
  } catch (const DataSetError&) {
    return {};  // a value the column cannot hold matches nothing
  }
  return engine([&] {
    std::vector<RowId> ids;
    for (uint32_t recno : table_->seek(tag->toStdString(), key)) ids.push_back(recno);
    return ids;
  });
}

// Untagged columns and null values fall back to the base scan. When the data set follows another
// index, the seek's hits are put in the data set's order by walking every row; in file order they
// are sorted by record number, for example hits {7, 3} become {3, 7}; on its own index the seek's
// order is kept.
std::vector<DataSet::RowId> DbfDataSet::backendRowsWhere(size_t column, const QVariant& value) {
  if (!tagOn(column) || value.isNull()) return DataSet::backendRowsWhere(column, value);
  std::vector<RowId> ids = seekColumn(column, value);
  if (indexColumn_ >= 0 && size_t(indexColumn_) != column) {
    // Keep the data set's own order.
    const auto order = backendRows();
    std::vector<RowId> ordered;
    for (RowId id : order)
      if (std::find(ids.begin(), ids.end(), id) != ids.end()) ordered.push_back(id);
    return ordered;
  }
  if (indexColumn_ < 0) std::sort(ids.begin(), ids.end());
  return ids;
}

std::optional<std::vector<DataSet::RowId>> DbfDataSet::backendSeek(const QVariantList& values) {
  // A key of one value on the data set's own index only; nullopt tells the caller there is no
  // index to seek.
  if (indexColumn_ < 0 || values.size() != 1) return std::nullopt;
  return seekColumn(size_t(indexColumn_), values.front());
}

// Values are converted by position, the record's i-th value with the table's i-th field.
DataSet::Row DbfDataSet::rowOf(const dbf::Record& record) const {
  Row row;
  row.reserve(record.values.size());
  for (size_t i = 0; i < record.values.size(); ++i) row.push_back(fromDbf(table_->fields()[i], record.values[i]));
  return row;
}

std::vector<dbf::Value> DbfDataSet::valuesOf(const Row& row) const {
  std::vector<dbf::Value> values;
  values.reserve(row.size());
  for (size_t i = 0; i < row.size(); ++i) values.push_back(toDbf(table_->fields()[i], row[i]));
  return values;
}

DataSet::Row DbfDataSet::fetch(RowId id) {
  return engine([&] { return rowOf(table_->read(uint32_t(id))); });
}

// The lock comes first, so the read sees the record as it is under the lock. A deleted record is
// refused as Gone, and any failure after locking unlocks again, so a refused edit leaves no lock
// behind.
DataSet::Row DbfDataSet::holdForEdit(RowId id) {
  return engine([&] {
    const auto recno = uint32_t(id);
    table_->lockRecord(recno);
    try {
      const dbf::Record record = table_->read(recno);
      if (record.deleted) throw dbf::RecordChanged(table_->path(), recno, true);
      return rowOf(record);
    } catch (...) {
      table_->unlockRecord(recno);
      throw;
    }
  });
}

// Does nothing once the table is closed, since then there is no table to unlock.
void DbfDataSet::releaseEdit(RowId id) {
  if (table_) table_->unlockRecord(uint32_t(id));
}

// The record is written only when it is still the one the edit began from: gone or changed by
// a writer that did not wait for the lock, it is refused and the clerk's data stays on screen.
DataSet::RowId DbfDataSet::storeEdited(RowId id, const Row& before, const Row& after) {
  // Converted before the engine is called, so a value the field cannot hold fails before the
  // record is touched.
  const std::vector<dbf::Value> values = valuesOf(after);
  return engine([&]() -> RowId {
    table_->update(uint32_t(id), values, [&](uint32_t recno, const dbf::Record& stored) {
      if (stored.deleted) throw dbf::RecordChanged(table_->path(), recno, true);
      // The whole stored row is compared, so a change elsewhere to any field, even one the clerk
      // did not touch, refuses the save.
      if (rowOf(stored) != before) throw dbf::RecordChanged(table_->path(), recno, false);
    });
    return id;
  });
}

// Without an id the row is appended and its new record number becomes its id; with one it is
// overwritten without the edit's check.
DataSet::RowId DbfDataSet::store(std::optional<RowId> id, const Row& row) {
  const std::vector<dbf::Value> values = valuesOf(row);
  return engine([&]() -> RowId {
    if (!id) return table_->append(values);
    table_->update(uint32_t(*id), values);
    return *id;
  });
}

void DbfDataSet::erase(RowId id) {
  // Only marks the record deleted; the file-order scan skips such records from then on.
  engine([&] { table_->setDeleted(uint32_t(id), true); });
}

int DbfDataSet::compareOrder(const Row& a, const Row& b) const {
  // In file order every pair compares equal.
  if (indexColumn_ < 0) return 0;
  return compareValues(a[size_t(indexColumn_)], b[size_t(indexColumn_)]);
}

}  // namespace orq::store
