// A grid over a data set: one row per record in the data set's order, the columns the window
// names, the current record selected. Typing in a cell edits the current record; moving to
// another row posts it, as the data set does. While a record is being inserted it shows as
// an extra row at the end. A double click is the view's `doubleClicked`; a click on a
// column title is reported with the column's field, for windows that sort by it. A record
// that cannot be read shows empty cells.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "base/Prompter.h"
#include "store/DataSet.h"

namespace orq::widgets {

struct GridColumn {
  QString field;
  QString title;
  int width = 0;  // pixels; 0 leaves it to the grid
};

class DataGridModel : public QAbstractTableModel, store::DataSetObserver {
  Q_OBJECT

 public:
  DataGridModel(store::DataSet& dataSet, QList<GridColumn> columns, Prompter& prompter, QObject* parent = nullptr);
  ~DataGridModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  store::DataSet& dataSet() const { return dataSet_; }
  const QList<GridColumn>& columns() const { return columns_; }
  int currentRow() const;
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

 signals:
  void currentRowChanged(int row);

 private:
  void dataSetChanged(store::DataSet& dataSet, store::DataSetChange change) override;
  store::DataField* field(int column) const;

  store::DataSet& dataSet_;
  QList<GridColumn> columns_;
  Prompter& prompter_;
  bool readOnly_ = false;
  int rows_ = 0;
};

class DataGrid : public QTableView {
  Q_OBJECT

 public:
  DataGrid(store::DataSet& dataSet, QList<GridColumn> columns, Prompter& prompter, QWidget* parent = nullptr);
  DataGridModel& gridModel() const { return *model_; }
  void setReadOnly(bool readOnly);

 signals:
  void titleClicked(const QString& field);

 private:
  void followDataSet(int row);
  DataGridModel* model_;
  Prompter& prompter_;
  bool following_ = false;
};

}  // namespace orq::widgets
