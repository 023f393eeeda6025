/*
 * Shows a logical field as a check box through FieldLink: a click writes the new state, and
 * refresh keeps the box's check and interactivity in step with the field and the editing state.
 */
#include "widgets/DBCheckBox.h"

namespace orq::widgets {

DBCheckBox::DBCheckBox(const QString& caption, store::DataSet& dataSet, const QString& fieldName, Prompter& prompter,
                       QWidget* parent)
    : QCheckBox(caption, parent), FieldLink(dataSet, fieldName, prompter) {
  connect(this, &QCheckBox::clicked, this, [this](bool checked) {
    // When the write is refused, refresh puts the box back to the field's value.
    if (!write(checked)) refresh();
  });
  refresh();
}

void DBCheckBox::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  refresh();
}

void DBCheckBox::refresh() {
  const store::DataField* f = field();
  // A missing field shows unchecked.
  setChecked(f && f->asBoolean());
  setInteractive(*this, !readOnly_ && editing());
}

}  // namespace orq::widgets
