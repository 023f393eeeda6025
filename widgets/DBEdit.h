// DBEdit: a one-line edit bound to a field. Typed text is written into the field at once
// (so a save by any button sees it). Options: typed letters become capitals, a maximum
// length (a text field's width when not given), digits only. Number fields accept only
// what makes a number.
#pragma once

#include <QLineEdit>

#include "widgets/FieldLink.h"

namespace orq::widgets {

struct EditOptions {
  bool upperCase = false;
  int maxLength = 0;  // 0: the field's width for text fields
  bool digitsOnly = false;
};

class DBEdit : public QLineEdit, public FieldLink {
  Q_OBJECT

 public:
  DBEdit(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, EditOptions options = {},
         QWidget* parent = nullptr);
  // Room for the field's whole width when short, for nine characters otherwise; a window's
  // layout shares out the rest.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override { return minimumSizeHint(); }

 protected:
  void refresh() override;

 private:
  void applyField();
  void typed(const QString& text);

  EditOptions options_;
  const store::DataField* shaped_ = nullptr;  // the field the validator and length were set for
  bool typing_ = false;
};

}  // namespace orq::widgets
