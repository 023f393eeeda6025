#include "widgets/DBEdit.h"

#include "widgets/TypingValidator.h"

namespace orq::widgets {
namespace {

QString patternFor(const store::DataField& field, bool digitsOnly) {
  if (digitsOnly) return "[0-9]*";
  switch (field.kind()) {
    case store::FieldKind::Integer: return "[0-9]*";
    case store::FieldKind::Float: return "[0-9]*[.]?[0-9]*";
    default: return ".*";
  }
}

}  // namespace

DBEdit::DBEdit(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, EditOptions options,
               QWidget* parent)
    : QLineEdit(parent), FieldLink(dataSet, fieldName, prompter), options_(options) {
  connect(this, &QLineEdit::textEdited, this, &DBEdit::typed);
  refresh();
}

// The validator and length follow the field, which exists only once the data set is open.
void DBEdit::applyField() {
  const store::DataField* f = field();
  if (!f || f == shaped_) return;
  shaped_ = f;
  delete validator();
  setValidator(new TypingValidator(patternFor(*f, options_.digitsOnly), options_.upperCase, this));
  const int width = options_.maxLength > 0 ? options_.maxLength
                    : f->kind() == store::FieldKind::String && f->size() > 0 ? f->size()
                    : f->kind() == store::FieldKind::Integer                  ? 9  // what an int holds
                                                                             : 32767;
  setMaxLength(width);
}

QSize DBEdit::minimumSizeHint() const {
  QSize hint = QLineEdit::minimumSizeHint();
  const int characters = std::min(maxLength(), 9);
  hint.setWidth(std::max(hint.width(), fontMetrics().horizontalAdvance(QString(characters, '0')) + 12));
  return hint;
}

void DBEdit::refresh() {
  applyField();
  const store::DataField* f = field();
  const QString shown = f ? f->asString() : QString();
  // While the clerk types, the text stays as typed ("12.50" is the number 12.5).
  if (!typing_ && text() != shown) setText(shown);
  setReadOnly(!editing());
}

void DBEdit::typed(const QString& text) {
  if (text == ".") return;  // the start of a number
  typing_ = true;
  const bool written = write(text);
  typing_ = false;
  if (!written) refresh();
}

}  // namespace orq::widgets
