// ClearButton: the small "x" beside a list or date that sets its field to null; it works
// while the record is being edited.
#pragma once

#include <QToolButton>

#include "widgets/FieldLink.h"

namespace orq::widgets {

class ClearButton : public QToolButton, public FieldLink {
  Q_OBJECT

 public:
  ClearButton(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, QWidget* parent = nullptr);

 protected:
  void refresh() override { setEnabled(editing()); }
};

}  // namespace orq::widgets
