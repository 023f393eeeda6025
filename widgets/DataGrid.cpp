#include "widgets/DataGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QItemSelectionModel>

#include "base/UConfigRegional.h"
#include "widgets/Guarded.h"

namespace orq::widgets {

using store::DataSetState;

DataGridModel::DataGridModel(store::DataSet& dataSet, QList<GridColumn> columns, Prompter& prompter, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet), columns_(std::move(columns)), prompter_(prompter) {
  dataSet_.addObserver(this);
  rows_ = rowCount();
}

DataGridModel::~DataGridModel() { dataSet_.removeObserver(this); }

int DataGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !dataSet_.active()) return 0;
  return dataSet_.recordCount() + (dataSet_.state() == DataSetState::Insert ? 1 : 0);
}

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

store::DataField* DataGridModel::field(int column) const {
  return dataSet_.active() ? dataSet_.findField(columns_.value(column).field) : nullptr;
}

int DataGridModel::currentRow() const {
  if (!dataSet_.active()) return -1;
  if (dataSet_.state() == DataSetState::Insert) return dataSet_.recordCount();
  return dataSet_.isEmpty() ? -1 : dataSet_.recNo() - 1;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  store::DataField* f = field(index.column());
  if (!f) return {};
  const bool newRecord = dataSet_.state() == DataSetState::Insert && index.row() == dataSet_.recordCount();
  QVariant value;
  try {
    value = newRecord ? f->value() : dataSet_.valueAt(index.row(), *f);
  } catch (const std::exception&) {
    // A record another program wrote in a form the column cannot hold ("ab12" in a number):
    // its cells show empty and the rest of the grid paints on.
  }
  if (value.isNull()) return role == Qt::EditRole ? QVariant(QString()) : QVariant();
  if (f->kind() == store::FieldKind::Date) return FormatShortDate(value.toDate());
  if (f->kind() == store::FieldKind::Boolean) return value.toBool() ? "Sí" : "No";
  return value;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return columns_.value(section).title;
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  const store::DataField* f = field(index.column());
  if (!readOnly_ && f && !f->readOnly && f->role() == store::FieldRole::Data) flags |= Qt::ItemIsEditable;
  return flags;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  store::DataField* f = field(index.column());
  if (role != Qt::EditRole || !f) return false;
  return runGuarded(prompter_, [&] {
    if (index.row() != currentRow()) dataSet_.setRecNo(index.row() + 1);
    if (dataSet_.state() == DataSetState::Browse) dataSet_.edit();
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) f->clear();
    else if (f->kind() == store::FieldKind::Date) f->setValue(ParseShortDate(text));
    else f->setValue(text);
  });
}

void DataGridModel::dataSetChanged(store::DataSet&, store::DataSetChange change) {
  const int rows = rowCount();
  if (change == store::DataSetChange::Rows || rows != rows_) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  } else if (rows > 0) {
    emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
  }
  emit currentRowChanged(currentRow());
}

DataGrid::DataGrid(store::DataSet& dataSet, QList<GridColumn> columns, Prompter& prompter, QWidget* parent)
    : QTableView(parent), model_(new DataGridModel(dataSet, columns, prompter, this)), prompter_(prompter) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setStretchLastSection(true);
  // A column is never narrower than its title.
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].width > 0) setColumnWidth(i, std::max(columns[i].width, horizontalHeader()->sectionSizeHint(i)));
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { emit titleClicked(model_->columns().value(column).field); });
  connect(model_, &DataGridModel::currentRowChanged, this, &DataGrid::followDataSet);
  // New rows are shown from their first column.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    followDataSet(model_->currentRow());
    horizontalScrollBar()->setValue(0);
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (following_ || !current.isValid() || current.row() == model_->currentRow()) return;
    runGuarded(prompter_, [&] { model_->dataSet().setRecNo(current.row() + 1); });
  });
  followDataSet(model_->currentRow());
}

void DataGrid::setReadOnly(bool readOnly) {
  model_->setReadOnly(readOnly);
  setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked |
                                                                    QAbstractItemView::EditKeyPressed |
                                                                    QAbstractItemView::AnyKeyPressed);
}

// The selection shows the data set's current record, whoever moved it.
void DataGrid::followDataSet(int row) {
  following_ = true;
  if (row < 0) selectionModel()->clearSelection();
  else if (selectionModel()->currentIndex().row() != row) {
    const int column = std::max(0, selectionModel()->currentIndex().column());
    selectionModel()->setCurrentIndex(model_->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  following_ = false;
}

}  // namespace orq::widgets
