// DBCheckBox: a logical field as a check box; a click writes it while the record is being
// edited. Read-only boxes (flags the program sets) only show the field.
#pragma once

#include <QCheckBox>

#include "widgets/FieldLink.h"

namespace orq::widgets {

class DBCheckBox : public QCheckBox, public FieldLink {
  Q_OBJECT

 public:
  DBCheckBox(const QString& caption, store::DataSet& dataSet, const QString& fieldName, Prompter& prompter,
             QWidget* parent = nullptr);
  void setReadOnly(bool readOnly);

 protected:
  void refresh() override;

 private:
  bool readOnly_ = false;
};

}  // namespace orq::widgets
