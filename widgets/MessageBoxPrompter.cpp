#include "widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "base/OfficeBusy.h"

namespace orq::widgets {

PromptAnswer MessageBoxPrompter::show(const QString& caption, const QString& text, PromptButtons buttons) {
  const OfficeBusy waiting;  // the question is a wait of the operation that asks it
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(QString(text).replace("\r\n", "\n").replace('\r', '\n'));
  if (caption == "Advertencia" || caption == "Error") box.setIcon(caption == "Error" ? QMessageBox::Critical : QMessageBox::Warning);
  else if (buttons != PromptButtons::Ok) box.setIcon(QMessageBox::Question);
  else box.setIcon(QMessageBox::Information);
  if (buttons == PromptButtons::Ok) {
    box.addButton("Aceptar", QMessageBox::AcceptRole);
    box.exec();
    return PromptAnswer::Ok;
  }
  QPushButton* yes = box.addButton("&Sí", QMessageBox::YesRole);
  QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
  box.setDefaultButton(yes);
  if (buttons == PromptButtons::YesNoCancel) box.setEscapeButton(box.addButton("&Cancelar", QMessageBox::RejectRole));
  box.exec();
  if (box.clickedButton() == yes) return PromptAnswer::Yes;
  // Closing a three-way question without an answer leaves everything as it was.
  return buttons == PromptButtons::YesNoCancel && box.clickedButton() != no ? PromptAnswer::Cancel : PromptAnswer::No;
}

}  // namespace orq::widgets
