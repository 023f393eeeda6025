// The data set: a cursor over the rows of a table, a memory table or a query, with the
// states, navigation, typed fields, look-up and calculated fields, filters, master-detail
// links and events that the program's windows and rules are written against.
//
// A rule refuses an operation by throwing Abort from an event handler: the operation stops
// without a message and the data set stays where it was (a refused post leaves the record
// in edit or insert state with the clerk's data).
//
// Implementations supply rows through the backend operations at the bottom; this class
// holds the current record's buffer and everything else.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace orq::store {

enum class DataSetState { Inactive, Browse, Edit, Insert };

// The silent abort.
struct Abort {};

// A misuse or failure of a data set (editing a closed set, an unknown field, a backend
// error); its message is meant for the general error report.
class DataSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An edit, save or deletion refused for the record's sake: another handle (another
// workstation, another window) holds it locked, or it was deleted or changed outside the
// edit's lock. The data set stays as it was: in browse for an edit, in edit with the clerk's
// data for a save. Its message completes "El pedido N ...": "está siendo modificado en otra
// estación (EQUIPO)".
class RecordRefused : public DataSetError {
 public:
  enum class Reason { InUse, Changed, Gone };
  RecordRefused(Reason reason, QString holder, const std::string& what)
      : DataSetError(what), reason_(reason), holder_(std::move(holder)) {}
  Reason reason() const { return reason_; }
  // The workstation that holds the record (InUse).
  const QString& holder() const { return holder_; }

 private:
  Reason reason_;
  QString holder_;
};

enum class FieldKind { String, Integer, Float, Date, Boolean, Blob };
enum class FieldRole { Data, Lookup, Calculated };

class DataSet;

// What a bound control hears of: a state change, a move of the current record, a change of
// a field of the current record, or a change of the rows themselves (post, delete, refresh).
enum class DataSetChange { State, Scroll, Field, Rows };

class DataSetObserver {
 public:
  virtual ~DataSetObserver() = default;
  virtual void dataSetChanged(DataSet& dataSet, DataSetChange change) = 0;
};

class DataField {
 public:
  const QString& name() const { return name_; }
  FieldKind kind() const { return kind_; }
  int size() const { return size_; }
  FieldRole role() const { return role_; }
  DataSet& dataSet() const { return *owner_; }

  QString displayLabel;
  bool visible = true;
  bool readOnly = false;
  std::function<void(DataField&)> onChange;

  QVariant value() const;
  // Only in edit or insert state (calculated fields also while calculating).
  void setValue(const QVariant& value);
  void clear() { setValue(QVariant()); }
  bool isNull() const;
  QString asString() const;
  int asInteger() const;
  double asFloat() const;
  bool asBoolean() const;
  QDate asDate() const;

 private:
  friend class DataSet;
  DataField(DataSet* owner, size_t index, QString name, FieldKind kind, int size, FieldRole role)
      : name_(std::move(name)), kind_(kind), size_(size), role_(role), owner_(owner), index_(index) {}
  QString name_;
  FieldKind kind_;
  int size_;
  FieldRole role_;
  DataSet* owner_;
  size_t index_;
  // look-up fields
  QString keyField_, lookupKeyField_, lookupResultField_;
  DataSet* lookupDataSet_ = nullptr;
};

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;
};

class DataSet {
 public:
  struct Column {
    QString name;
    FieldKind kind;
    int size;
  };

  explicit DataSet(QString name);
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  const QString& name() const { return name_; }

  // Structure. Look-up and calculated fields are declared before opening.
  DataField& addLookupField(const QString& name, FieldKind kind, int size, const QString& keyField,
                            DataSet& lookupDataSet, const QString& lookupKeyField, const QString& resultField);
  DataField& addCalculatedField(const QString& name, FieldKind kind, int size);
  const std::vector<std::unique_ptr<DataField>>& fields() const { return fields_; }
  DataField* findField(const QString& name) const;  // case-insensitive
  DataField& fieldByName(const QString& name) const;
  DataField& operator[](const QString& name) const { return fieldByName(name); }

  void open();
  void close();
  bool active() const { return state_ != DataSetState::Inactive; }
  DataSetState state() const { return state_; }

  // Navigation. Moving while editing posts the record first, as a clerk's scroll would.
  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  int recordCount() const;
  bool isEmpty() const { return recordCount() == 0; }
  int recNo() const { return position_ + 1; }  // 1-based position in the data set's order
  // Moves to the 1-based position (a grid's click), posting an edit first.
  void setRecNo(int recNo);
  // A data or look-up field's value in the row at a 0-based position, without moving the
  // cursor (what a grid paints). The current row gives its buffer, with the clerk's unsaved
  // changes; look-ups are sought afresh (the look-up table may have opened or changed since
  // the row was read); calculated fields of other rows are null.
  QVariant valueAt(int position, const DataField& field);
  bool locate(const QStringList& fieldNames, const QVariantList& values, LocateOptions options = {});
  // Positions on the first row whose index key equals `values` through the index.
  bool findKey(const QVariantList& values);

  // Holds the current record against every other writer for the length of an operation that
  // decides from the record and then writes to it (a send), reading it afresh first. Browse
  // state only; refusals as for edit. Returns what release() needs (RecordHold pairs them).
  qint64 hold();
  void release(qint64 held);

  void insert();
  void append() { insert(); }
  void edit();
  void post();
  void cancel();
  void remove();
  // Rereads the rows, keeping the current record when it is still there.
  void refresh();
  // Reads the current record afresh (another workstation may have written it), in browse.
  void reread();

  // Filter: rows for which the function returns false are hidden while `filtered` is on.
  void setFilter(std::function<bool(DataSet&)> filter);
  void setFiltered(bool filtered);
  bool filtered() const { return filtered_; }

  // Shows only the rows whose `detailField` equals the master's current `masterField`;
  // follows the master as it moves.
  void setMaster(DataSet* master, const QString& masterField, const QString& detailField);

  struct Events {
    std::function<void(DataSet&)> beforeInsert, afterInsert, onNewRecord;
    std::function<void(DataSet&)> beforeEdit, afterEdit;
    std::function<void(DataSet&)> beforePost, afterPost;
    std::function<void(DataSet&)> beforeCancel, afterCancel;
    std::function<void(DataSet&)> beforeDelete, afterDelete;
    std::function<void(DataSet&)> onCalcFields, onStateChange, afterScroll, afterOpen;
    // Tells of a refused edit, save or deletion; the operation then stops silently. It may
    // throw instead (the refusal itself, for a caller that reports it in its own way). Without
    // it the refusal propagates.
    std::function<void(DataSet&, const RecordRefused&)> onRecordRefused;
  } events;

  // Bound controls. An observer removes itself before it goes away.
  void addObserver(DataSetObserver* observer) { observers_.push_back(observer); }
  void removeObserver(DataSetObserver* observer) { std::erase(observers_, observer); }

  // Value of `resultField` in the row whose `keyField` equals `key`, without moving the
  // cursor; null when there is none. Look-up fields of other data sets use it.
  virtual QVariant lookup(const QString& keyField, const QVariant& key, const QString& resultField);

 protected:
  using RowId = qint64;
  using Row = std::vector<QVariant>;  // the data fields, in order

  virtual std::vector<Column> openBackend() = 0;
  virtual void closeBackend() = 0;
  // Every live row, in the data set's order.
  virtual std::vector<RowId> backendRows() = 0;
  // Rows whose column equals the value, in order; the default scans.
  virtual std::vector<RowId> backendRowsWhere(size_t column, const QVariant& value);
  virtual Row fetch(RowId id) = 0;
  // Stores a row: a new one when `id` is empty. Returns the row's id.
  virtual RowId store(std::optional<RowId> id, const Row& row) = 0;
  // An edit's hold on its record: the record as it is now, kept from every other writer until
  // released (a table's record lock). May throw RecordRefused.
  virtual Row holdForEdit(RowId id) { return fetch(id); }
  virtual void releaseEdit(RowId) {}
  // Stores an edited row; `before` is the record as the edit found it. May throw
  // RecordRefused when the stored record is no longer that one.
  virtual RowId storeEdited(RowId id, const Row& /*before*/, const Row& after) { return store(id, after); }
  virtual void erase(RowId id) = 0;
  // <0, 0, >0 as the rows' order puts `a` before `b`; 0 for every pair when unordered.
  virtual int compareOrder(const Row& a, const Row& b) const;
  // The rows whose index key equals the values (findKey); empty when there is no index.
  virtual std::optional<std::vector<RowId>> backendSeek(const QVariantList& values);

  size_t columnCount() const { return columnCount_; }

 private:
  friend class DataField;
  void requireActive() const;
  void requireBrowsing();
  void setState(DataSetState state);
  void loadCurrent();
  // Takes the record's hold and puts the record as it is now in the buffer.
  void holdAndReload(RowId id);
  // Look-up and calculated fields. After a clerk's change of data field `changed`, only the
  // look-ups keyed on it are sought again (the others' keys are as they were).
  void calculate(const DataField* changed = nullptr);
  void changed(DataField& field);
  void rebuildRows();
  void placeStored(RowId id, const Row& row, bool inserted);
  void moveTo(int position);
  void checkBrowseOrPost();
  [[noreturn]] void refuse(const RecordRefused& refusal);
  bool accepts(RowId id);
  void masterMoved();
  void notify(DataSetChange change);

  QString name_;
  std::vector<std::unique_ptr<DataField>> fields_;
  size_t columnCount_ = 0;
  DataSetState state_ = DataSetState::Inactive;
  std::vector<RowId> rows_;
  int position_ = -1;
  bool eof_ = true, bof_ = true;
  std::vector<QVariant> buffer_;  // every field, data first
  std::vector<QVariant> saved_;   // the record before edit, for cancel
  bool calculating_ = false;
  std::function<bool(DataSet&)> filter_;
  bool filtered_ = false;
  DataSet* master_ = nullptr;
  QString masterField_, detailField_;
  std::vector<DataSet*> details_;
  std::vector<DataSetObserver*> observers_;
};

}  // namespace orq::store
