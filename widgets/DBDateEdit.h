// DBDateEdit: a date field typed as dd/MM/yyyy. An empty edit is a null date. A complete
// real date is written at once; a half-typed or impossible one is written nowhere: leaving
// the edit, or saving, reports it ("'31/02/2024' no es una fecha válida") and the field keeps
// its value.
#pragma once

#include <QLineEdit>

#include "widgets/FieldLink.h"

namespace orq::widgets {

class DBDateEdit : public QLineEdit, public FieldLink {
  Q_OBJECT

 public:
  DBDateEdit(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, QWidget* parent = nullptr);
  // Room for the whole date.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override { return minimumSizeHint(); }

 protected:
  void refresh() override;
  bool commit() override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void typed();
  bool blank() const;
  QDate typedDate() const;
  bool typing_ = false;
};

}  // namespace orq::widgets
