/*
 * A small tool button bound through FieldLink that writes a null value to its field when clicked,
 * enabled only while the record is being edited.
 */
#include "widgets/ClearButton.h"

namespace orq::widgets {

ClearButton::ClearButton(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, QWidget* parent)
    : QToolButton(parent), FieldLink(dataSet, fieldName, prompter) {
  setText("x");
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QToolButton::clicked, this, [this] { write(QVariant()); });
  refresh();
}

}  // namespace orq::widgets
