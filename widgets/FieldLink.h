// The link of a data-aware control to one field of a data set: the control hears of every
// change of the data set (state, scroll, field, rows) and shows the field again; it may write
// only while the data set is being edited or inserted (editing starts from the navigator, so
// that the windows' edit rules always run first).
//
// A control that holds input it cannot write yet (a half-typed date) says so through
// `commit`; the navigator commits every control of a data set before it saves.
#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include "base/Prompter.h"
#include "store/DataSet.h"

namespace orq::widgets {

class FieldLink : public store::DataSetObserver {
 public:
  FieldLink(store::DataSet& dataSet, QString fieldName, Prompter& prompter);
  ~FieldLink() override;
  FieldLink(const FieldLink&) = delete;
  FieldLink& operator=(const FieldLink&) = delete;

  store::DataSet& dataSet() const { return dataSet_; }
  const QString& fieldName() const { return fieldName_; }
  // Null while the data set is closed or has no such field.
  store::DataField* field() const;
  // The data set is in edit or insert state and the field may be written.
  bool editing() const;

  // Writes the input every control of the data set holds; false (after the control said
  // why) when one of them holds input that is no value.
  static bool commitPending(store::DataSet& dataSet);

 protected:
  // Shows the field's current value and whether it can be edited.
  virtual void refresh() = 0;
  virtual bool commit() { return true; }
  // Writes a value into the field; a refused value is reported and the control shows the
  // field again. True when written.
  bool write(const QVariant& value);
  Prompter& prompter() const { return prompter_; }

  // A control that cannot be edited keeps its normal look but takes no clicks, keys or focus.
  static void setInteractive(QWidget& control, bool interactive);

 private:
  void dataSetChanged(store::DataSet& dataSet, store::DataSetChange change) override;

  store::DataSet& dataSet_;
  QString fieldName_;
  Prompter& prompter_;
};

}  // namespace orq::widgets
