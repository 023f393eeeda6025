#include "imaging/windows/ClasFundEdit.h"

#include <QKeyEvent>

namespace orq::imaging {

namespace {

bool allowedAt(int position, QChar c) {
  static const QString kThumb = "0aeivx_";
  static const QString kFinger = "01234x_";
  return (position == 0 ? kThumb : kFinger).contains(c.toLower());
}

}  // namespace

QString normalClassification(const QString& text) {
  const QString five = text.left(5).leftJustified(5, '_');
  for (int i = 0; i < 5; ++i)
    if (!allowedAt(i, five[i])) return "_____";
  return five.toUpper();
}

TClasFundEdit::TClasFundEdit(QWidget* parent) : QLineEdit("_____", parent) {
  QFont font("Courier New", 10);
  font.setStyleHint(QFont::Monospace);
  font.setBold(true);
  setFont(font);
  setMaxLength(5);
  setFixedWidth(fontMetrics().horizontalAdvance("WWWWW") + 12);
}

void TClasFundEdit::setClasificacion(const QString& value) {
  clasificacion_ = normalClassification(value);
  if (text() != clasificacion_) setText(clasificacion_);
}

void TClasFundEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return event->accept();
  const QString typed = event->text();
  if (typed.size() != 1 || !typed[0].isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return QLineEdit::keyPressEvent(event);
  event->accept();
  const QChar c = typed[0] == '-' ? QChar('_') : typed[0].toLower();
  const int position = cursorPosition();
  if (position >= 5 || !allowedAt(position, c)) return;
  QString value = text().leftJustified(5, '_').left(5);
  value[position] = c.toUpper();
  setText(value);
  setCursorPosition(position + 1);
  setClasificacion(value);
}

}  // namespace orq::imaging
