// States, navigation, editing and events of every data set.
#include "store/DataSet.h"

#include <algorithm>

#include "store/FieldValues.h"

namespace orq::store {

// ---- DataField ----

QVariant DataField::value() const {
  if (!owner_->active()) return {};
  return owner_->buffer_[index_];
}

void DataField::setValue(const QVariant& value) {
  const bool calculating = owner_->calculating_ && role_ != FieldRole::Data;
  if (!calculating && owner_->state_ != DataSetState::Edit && owner_->state_ != DataSetState::Insert)
    throw DataSetError(owner_->name_.toStdString() + ": el conjunto de datos no está en modo de edición o inserción");
  owner_->buffer_[index_] = convertTo(kind_, value, name_);
  if (!calculating) owner_->changed(*this);
}

bool DataField::isNull() const { return value().isNull(); }
QString DataField::asString() const { return displayText(kind_, value()); }
int DataField::asInteger() const { return isNull() ? 0 : static_cast<int>(value().toDouble()); }
double DataField::asFloat() const { return isNull() ? 0.0 : value().toDouble(); }
bool DataField::asBoolean() const { return !isNull() && value().toBool(); }
QDate DataField::asDate() const { return isNull() ? QDate() : value().toDate(); }

// ---- DataSet structure ----

DataSet::DataSet(QString name) : name_(std::move(name)) {}

DataSet::~DataSet() {
  if (master_) std::erase(master_->details_, this);
  for (DataSet* detail : details_) detail->master_ = nullptr;
}

DataField& DataSet::addLookupField(const QString& name, FieldKind kind, int size, const QString& keyField,
                                   DataSet& lookupDataSet, const QString& lookupKeyField,
                                   const QString& resultField) {
  DataField& field = addCalculatedField(name, kind, size);
  field.role_ = FieldRole::Lookup;
  field.keyField_ = keyField;
  field.lookupDataSet_ = &lookupDataSet;
  field.lookupKeyField_ = lookupKeyField;
  field.lookupResultField_ = resultField;
  return field;
}

DataField& DataSet::addCalculatedField(const QString& name, FieldKind kind, int size) {
  if (active()) throw DataSetError(name_.toStdString() + ": los campos se agregan antes de abrir el conjunto de datos");
  fields_.push_back(std::unique_ptr<DataField>(new DataField(this, fields_.size(), name, kind, size, FieldRole::Calculated)));
  fields_.back()->displayLabel = name;
  return *fields_.back();
}

DataField* DataSet::findField(const QString& name) const {
  for (const auto& f : fields_)
    if (f->name_.compare(name, Qt::CaseInsensitive) == 0) return f.get();
  // A data field may be asked for by a longer name than the file keeps (ten characters).
  if (name.size() > 10)
    for (size_t i = 0; i < columnCount_; ++i)
      if (fields_[i]->name_.compare(name.left(10), Qt::CaseInsensitive) == 0) return fields_[i].get();
  return nullptr;
}

DataField& DataSet::fieldByName(const QString& name) const {
  if (DataField* f = findField(name)) return *f;
  throw DataSetError(name_.toStdString() + ": no se encontró el campo '" + name.toStdString() + "'");
}

// ---- opening ----

void DataSet::open() {
  if (active()) return;
  const std::vector<Column> columns = openBackend();
  // Data fields come first; keep the objects of an earlier opening when the columns match,
  // so that bound controls stay valid.
  bool same = columnCount_ == columns.size();
  for (size_t i = 0; same && i < columns.size(); ++i) same = fields_[i]->name_ == columns[i].name;
  if (!same) {
    fields_.erase(fields_.begin(), fields_.begin() + long(columnCount_));
    std::vector<std::unique_ptr<DataField>> data;
    for (size_t i = 0; i < columns.size(); ++i) {
      data.push_back(std::unique_ptr<DataField>(
          new DataField(this, i, columns[i].name, columns[i].kind, columns[i].size, FieldRole::Data)));
      data.back()->displayLabel = columns[i].name;
    }
    fields_.insert(fields_.begin(), std::make_move_iterator(data.begin()), std::make_move_iterator(data.end()));
    columnCount_ = columns.size();
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = i;
  }
  buffer_.assign(fields_.size(), QVariant());
  state_ = DataSetState::Browse;
  try {
    rebuildRows();
  } catch (...) {
    state_ = DataSetState::Inactive;
    closeBackend();
    throw;
  }
  if (events.onStateChange) events.onStateChange(*this);
  notify(DataSetChange::State);
  moveTo(0);
  if (events.afterOpen) events.afterOpen(*this);
}

void DataSet::close() {
  if (!active()) return;
  rows_.clear();
  position_ = -1;
  eof_ = bof_ = true;
  closeBackend();
  setState(DataSetState::Inactive);
}

void DataSet::requireActive() const {
  if (!active()) throw DataSetError(name_.toStdString() + ": no se puede realizar esta operación en un conjunto de datos cerrado");
}

void DataSet::setState(DataSetState state) {
  if (state_ == state) return;
  state_ = state;
  if (events.onStateChange) events.onStateChange(*this);
  notify(DataSetChange::State);
}

void DataSet::notify(DataSetChange change) {
  const std::vector<DataSetObserver*> observers = observers_;  // an observer may leave while told
  for (DataSetObserver* observer : observers) observer->dataSetChanged(*this, change);
}

bool DataSet::accepts(RowId id) {
  if (!filtered_ || !filter_) return true;
  const Row row = fetch(id);
  std::copy(row.begin(), row.end(), buffer_.begin());
  calculate();
  return filter_(*this);
}

void DataSet::rebuildRows() {
  std::vector<RowId> ids;
  if (master_) {
    if (!master_->active() || master_->isEmpty()) ids.clear();
    else {
      DataField& detail = fieldByName(detailField_);
      if (detail.role() != FieldRole::Data) throw DataSetError(name_.toStdString() + ": enlace maestro sobre un campo que no es de datos");
      ids = backendRowsWhere(detail.index_, master_->fieldByName(masterField_).value());
    }
  } else {
    ids = backendRows();
  }
  if (filtered_ && filter_) std::erase_if(ids, [this](RowId id) { return !accepts(id); });
  rows_ = std::move(ids);
}

// ---- navigation ----

void DataSet::loadCurrent() {
  const Row row = fetch(rows_[size_t(position_)]);
  buffer_.assign(fields_.size(), QVariant());
  std::copy(row.begin(), row.end(), buffer_.begin());
  calculate();
}

void DataSet::calculate(const DataField* changed) {
  if (changed && changed->role_ != FieldRole::Data) changed = nullptr;
  calculating_ = true;
  try {
    for (size_t i = columnCount_; i < fields_.size(); ++i) {
      DataField& f = *fields_[i];
      if (f.role_ != FieldRole::Lookup) continue;
      const DataField* key = findField(f.keyField_);
      if (changed && key != changed) continue;
      const QVariant keyValue = key ? buffer_[key->index_] : QVariant();
      buffer_[i] = keyValue.isNull() || !f.lookupDataSet_->active()
                       ? QVariant()
                       : f.lookupDataSet_->lookup(f.lookupKeyField_, keyValue, f.lookupResultField_);
    }
    if (events.onCalcFields) events.onCalcFields(*this);
  } catch (...) {
    calculating_ = false;
    throw;
  }
  calculating_ = false;
}

void DataSet::moveTo(int position) {
  if (rows_.empty()) {
    position_ = -1;
    buffer_.assign(fields_.size(), QVariant());
    eof_ = bof_ = true;
  } else {
    const int previous = position_;
    position_ = std::clamp(position, 0, int(rows_.size()) - 1);
    try {
      loadCurrent();
    } catch (...) {
      // A record that cannot be read (another program wrote it in a form its columns cannot
      // hold) leaves the data set on the record it was on, read afresh: the buffer never
      // holds one record's values under another's position, where a save would write them.
      if (previous < 0 || previous >= int(rows_.size())) throw;
      position_ = previous;
      loadCurrent();
      throw;
    }
  }
  if (events.afterScroll) events.afterScroll(*this);
  notify(DataSetChange::Scroll);
  masterMoved();
}

void DataSet::setRecNo(int recNo) {
  checkBrowseOrPost();
  if (rows_.empty() || recNo - 1 == position_) return;
  moveTo(recNo - 1);
  bof_ = position_ == 0;
  eof_ = false;
}

QVariant DataSet::valueAt(int position, const DataField& field) {
  requireActive();
  const bool current = position == position_ && state_ != DataSetState::Insert;
  if (current && field.role_ != FieldRole::Lookup) return buffer_[field.index_];
  if (!current && (field.role_ == FieldRole::Calculated || position < 0 || position >= int(rows_.size()))) return {};
  const Row row = current ? Row(buffer_.begin(), buffer_.begin() + long(columnCount_)) : fetch(rows_[size_t(position)]);
  if (field.role_ == FieldRole::Data) return row[field.index_];
  // A look-up field is sought from the row's own key, in the look-up table as it is now.
  const DataField* key = findField(field.keyField_);
  const QVariant keyValue = key && key->role_ == FieldRole::Data ? row[key->index_] : QVariant();
  if (keyValue.isNull() || !field.lookupDataSet_->active()) return {};
  return field.lookupDataSet_->lookup(field.lookupKeyField_, keyValue, field.lookupResultField_);
}

void DataSet::masterMoved() {
  for (DataSet* detail : details_) {
    if (!detail->active()) continue;
    if (detail->state_ != DataSetState::Browse) detail->cancel();
    detail->rebuildRows();
    detail->moveTo(0);
    detail->bof_ = true;
    detail->eof_ = detail->rows_.empty();
  }
}

void DataSet::checkBrowseOrPost() {
  requireActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

void DataSet::first() {
  checkBrowseOrPost();
  moveTo(0);
  bof_ = true;
  eof_ = rows_.empty();
}

void DataSet::last() {
  checkBrowseOrPost();
  moveTo(int(rows_.size()) - 1);
  eof_ = true;
  bof_ = rows_.empty();
}

void DataSet::next() {
  checkBrowseOrPost();
  if (position_ + 1 < int(rows_.size())) {
    moveTo(position_ + 1);
    bof_ = false;
  } else {
    eof_ = true;
  }
}

void DataSet::prior() {
  checkBrowseOrPost();
  if (position_ > 0) {
    moveTo(position_ - 1);
    eof_ = false;
  } else {
    bof_ = true;
  }
}

int DataSet::recordCount() const {
  if (!active()) return 0;
  return int(rows_.size());
}

bool DataSet::locate(const QStringList& fieldNames, const QVariantList& values, LocateOptions options) {
  checkBrowseOrPost();
  if (fieldNames.size() != values.size()) throw DataSetError(name_.toStdString() + ": la búsqueda necesita un valor por campo");
  std::vector<size_t> columns;
  for (const QString& n : fieldNames) {
    const DataField& f = fieldByName(n);
    if (f.role() != FieldRole::Data) throw DataSetError(name_.toStdString() + ": búsqueda sobre un campo que no es de datos");
    columns.push_back(f.index_);
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row row = fetch(rows_[i]);
    bool match = true;
    for (size_t k = 0; match && k < columns.size(); ++k)
      match = valuesMatch(row[columns[k]], values[int(k)], options.caseInsensitive, options.partialKey);
    if (match) {
      moveTo(int(i));
      eof_ = bof_ = false;
      return true;
    }
  }
  return false;
}

bool DataSet::findKey(const QVariantList& values) {
  checkBrowseOrPost();
  const auto found = backendSeek(values);
  if (!found) throw DataSetError(name_.toStdString() + ": no hay índice para buscar");
  for (RowId id : *found) {
    const auto it = std::find(rows_.begin(), rows_.end(), id);
    if (it == rows_.end()) continue;
    moveTo(int(it - rows_.begin()));
    eof_ = bof_ = false;
    return true;
  }
  return false;
}

// ---- editing ----

void DataSet::insert() {
  checkBrowseOrPost();
  if (events.beforeInsert) events.beforeInsert(*this);
  saved_ = buffer_;
  buffer_.assign(fields_.size(), QVariant());
  setState(DataSetState::Insert);
  if (master_ && master_->active()) buffer_[fieldByName(detailField_).index_] = master_->fieldByName(masterField_).value();
  if (events.onNewRecord) events.onNewRecord(*this);
  calculate();
  if (events.afterInsert) events.afterInsert(*this);
}

void DataSet::refuse(const RecordRefused& refusal) {
  if (events.onRecordRefused) events.onRecordRefused(*this, refusal);
  else throw refusal;
  throw Abort{};
}

void DataSet::holdAndReload(RowId id) {
  Row fresh;
  try {
    fresh = holdForEdit(id);
  } catch (const RecordRefused& refusal) {
    refuse(refusal);
  }
  try {
    const bool moved = !std::equal(fresh.begin(), fresh.end(), buffer_.begin());
    std::copy(fresh.begin(), fresh.end(), buffer_.begin());
    calculate();
    if (moved) notify(DataSetChange::Scroll);
  } catch (...) {
    releaseEdit(id);
    throw;
  }
}

qint64 DataSet::hold() {
  requireActive();
  if (state_ != DataSetState::Browse || rows_.empty())
    throw DataSetError(name_.toStdString() + ": sólo se retiene un registro existente fuera de edición");
  const RowId id = rows_[size_t(position_)];
  holdAndReload(id);
  return id;
}

void DataSet::release(qint64 held) {
  if (active()) releaseEdit(held);
}

// An edit starts from the record as it is now, held against every other writer, so that the
// rules that decide whether it may be edited see the truth.
void DataSet::edit() {
  requireActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (rows_.empty()) return insert();
  const RowId id = rows_[size_t(position_)];
  holdAndReload(id);
  try {
    if (events.beforeEdit) events.beforeEdit(*this);
  } catch (...) {
    releaseEdit(id);
    throw;
  }
  saved_ = buffer_;
  setState(DataSetState::Edit);
  if (events.afterEdit) events.afterEdit(*this);
}

void DataSet::changed(DataField& field) {
  calculate(&field);
  if (field.onChange) field.onChange(field);
  notify(DataSetChange::Field);
}

void DataSet::post() {
  requireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DataSetError(name_.toStdString() + ": el conjunto de datos no está en modo de edición o inserción");
  if (events.beforePost) events.beforePost(*this);
  const Row row(buffer_.begin(), buffer_.begin() + long(columnCount_));
  const bool inserting = state_ == DataSetState::Insert;
  RowId id = 0;
  try {
    if (inserting) {
      id = store(std::nullopt, row);
    } else {
      id = storeEdited(rows_[size_t(position_)], Row(saved_.begin(), saved_.begin() + long(columnCount_)), row);
      releaseEdit(id);
    }
  } catch (const RecordRefused& refusal) {
    refuse(refusal);
  }
  const int storedAt = position_;
  try {
    placeStored(id, row, inserting);
  } catch (const DataSetError&) {
    // A record that cannot be read (another program wrote it) stood in the order search. The
    // row is stored: it is found again in the rows listed afresh, or kept where it was, so
    // that the current position never names another record, which a later save would write.
    try {
      rebuildRows();
    } catch (const DataSetError&) {
    }
    auto it = std::find(rows_.begin(), rows_.end(), id);
    if (it == rows_.end()) it = rows_.insert(rows_.begin() + std::clamp(storedAt, 0, int(rows_.size())), id);
    position_ = int(it - rows_.begin());
  }
  setState(DataSetState::Browse);
  loadCurrent();
  eof_ = bof_ = false;
  if (events.afterPost) events.afterPost(*this);
  notify(DataSetChange::Rows);
  masterMoved();
}

// The stored row takes its place in the data set's order (after its equals). A new record
// usually goes last: look there before searching.
void DataSet::placeStored(RowId id, const Row& row, bool inserted) {
  if (!inserted) rows_.erase(rows_.begin() + position_);
  auto at = rows_.end();
  if (!rows_.empty() && compareOrder(row, fetch(rows_.back())) < 0)
    at = std::upper_bound(rows_.begin(), rows_.end(), id, [&](RowId, RowId other) {
      return compareOrder(row, fetch(other)) < 0;
    });
  position_ = int(at - rows_.begin());
  rows_.insert(at, id);
}

void DataSet::cancel() {
  requireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (events.beforeCancel) events.beforeCancel(*this);
  if (state_ == DataSetState::Edit) releaseEdit(rows_[size_t(position_)]);
  setState(DataSetState::Browse);
  if (position_ >= 0 && position_ < int(rows_.size())) loadCurrent();
  else buffer_.assign(fields_.size(), QVariant());
  if (events.afterCancel) events.afterCancel(*this);
  notify(DataSetChange::Rows);
}

void DataSet::remove() {
  requireActive();
  if (state_ == DataSetState::Insert) return cancel();
  if (rows_.empty()) throw DataSetError(name_.toStdString() + ": no se puede realizar esta operación en un conjunto de datos vacío");
  if (events.beforeDelete) events.beforeDelete(*this);
  if (state_ == DataSetState::Edit) releaseEdit(rows_[size_t(position_)]);
  setState(DataSetState::Browse);
  try {
    erase(rows_[size_t(position_)]);
  } catch (const RecordRefused& refusal) {
    refuse(refusal);
  }
  rows_.erase(rows_.begin() + position_);
  moveTo(std::min(position_, int(rows_.size()) - 1));
  eof_ = rows_.empty();
  if (events.afterDelete) events.afterDelete(*this);
  notify(DataSetChange::Rows);
}

void DataSet::refresh() {
  checkBrowseOrPost();
  const std::optional<RowId> current = position_ >= 0 ? std::optional<RowId>(rows_[size_t(position_)]) : std::nullopt;
  rebuildRows();
  const auto it = current ? std::find(rows_.begin(), rows_.end(), *current) : rows_.end();
  moveTo(it != rows_.end() ? int(it - rows_.begin()) : position_);
}

void DataSet::reread() {
  requireActive();
  if (state_ != DataSetState::Browse || position_ < 0 || position_ >= int(rows_.size())) return;
  loadCurrent();
  notify(DataSetChange::Scroll);
}

// ---- filter and master-detail ----

void DataSet::setFilter(std::function<bool(DataSet&)> filter) {
  filter_ = std::move(filter);
  if (active() && filtered_) refresh();
}

void DataSet::setFiltered(bool filtered) {
  if (filtered_ == filtered) return;
  filtered_ = filtered;
  if (active()) {
    checkBrowseOrPost();
    rebuildRows();
    moveTo(0);
  }
}

void DataSet::setMaster(DataSet* master, const QString& masterField, const QString& detailField) {
  if (master_) std::erase(master_->details_, this);
  master_ = master;
  masterField_ = masterField;
  detailField_ = detailField;
  if (master_) master_->details_.push_back(this);
  if (active()) {
    rebuildRows();
    moveTo(0);
  }
}

// ---- backend defaults ----

std::vector<DataSet::RowId> DataSet::backendRowsWhere(size_t column, const QVariant& value) {
  std::vector<RowId> ids = backendRows();
  std::erase_if(ids, [&](RowId id) { return !valuesMatch(fetch(id)[column], value, false, false); });
  return ids;
}

int DataSet::compareOrder(const Row&, const Row&) const { return 0; }

std::optional<std::vector<DataSet::RowId>> DataSet::backendSeek(const QVariantList&) { return std::nullopt; }

QVariant DataSet::lookup(const QString& keyField, const QVariant& key, const QString& resultField) {
  const DataField& k = fieldByName(keyField);
  const DataField& r = fieldByName(resultField);
  if (k.role() != FieldRole::Data || r.role() != FieldRole::Data) return {};
  const auto ids = backendRowsWhere(k.index_, key);
  return ids.empty() ? QVariant() : fetch(ids.front())[r.index_];
}

}  // namespace orq::store
