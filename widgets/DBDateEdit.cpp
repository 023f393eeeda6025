/*
 * Edits a date field through FieldLink as text in a dd/dd/dddd mask. Each edit that forms a full
 * date, or clears the text, is written straight away, while partial text is held until focus
 * leaves, when commit reports it and refresh restores the field.
 */
#include "widgets/DBDateEdit.h"

#include "base/ConversionMessages.h"
#include "base/UConfigRegional.h"

namespace orq::widgets {

DBDateEdit::DBDateEdit(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, QWidget* parent)
    : QLineEdit(parent), FieldLink(dataSet, fieldName, prompter) {
  setInputMask("99/99/9999;_");
  connect(this, &QLineEdit::textEdited, this, &DBDateEdit::typed);
  refresh();
}

QSize DBDateEdit::minimumSizeHint() const {
  QSize hint = QLineEdit::minimumSizeHint();
  hint.setWidth(std::max(hint.width(), fontMetrics().horizontalAdvance("00/00/0000") + 14));
  return hint;
}

bool DBDateEdit::blank() const { return QString(text()).remove('/').trimmed().isEmpty(); }

QDate DBDateEdit::typedDate() const { return ParseShortDate(text()); }

void DBDateEdit::refresh() {
  const store::DataField* f = field();
  const QDate date = f ? f->asDate() : QDate();
  // The text is replaced only when it does not already show the field's date, or is not blank for
  // a null field, so a date typed in another layout is left as typed.
  const bool shown = date.isValid() ? typedDate() == date : blank();
  if (!typing_ && !shown) setText(date.isValid() ? FormatShortDate(date) : QString());
  setReadOnly(!editing());
}

void DBDateEdit::typed() {
  // Partial text is neither written nor reported while typing.
  if (!blank() && !typedDate().isValid()) return;  // not a date yet
  // typing_ keeps the refresh that the write triggers from overwriting the text being typed.
  typing_ = true;
  const bool written = write(blank() ? QVariant() : QVariant(typedDate()));
  typing_ = false;
  if (!written) refresh();
}

bool DBDateEdit::commit() {
  // Nothing needs checking when not editing, the text is blank, or it parses as a date.
  if (!editing() || blank() || typedDate().isValid()) return true;
  prompter().report(NotAValidDate(text()));
  return false;
}

void DBDateEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // When the text left behind is not a date, the message is shown and the field's value is put
  // back.
  if (!commit()) refresh();
}

}  // namespace orq::widgets
