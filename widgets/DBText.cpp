#include "widgets/DBText.h"

#include <QMouseEvent>

#include "store/FieldValues.h"

namespace orq::widgets {

DBText::DBText(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, QWidget* parent)
    : QLabel(parent), FieldLink(dataSet, fieldName, prompter) {
  setFrameShape(QFrame::StyledPanel);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // one line, like the edits beside it
  refresh();
}

DBText::DBText(store::DataSet& dataSet, const QString& fieldName, TextLookup lookup, Prompter& prompter,
               QWidget* parent)
    : DBText(dataSet, fieldName, prompter, parent) {
  lookup_.emplace(std::move(lookup));
  refresh();
}

void DBText::refresh() {
  const store::DataField* f = field();
  QString shown;
  if (f && !f->isNull()) {
    if (!lookup_) shown = f->asString();
    else if (lookup_->dataSet.active())
      shown = lookup_->dataSet.lookup(lookup_->keyField, f->value(), lookup_->resultField).toString();
  }
  setText(shown);
}

void DBText::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit clicked();
}

}  // namespace orq::widgets
