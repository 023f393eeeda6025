// The offer's message box and dialogs.
#include "shell/FolderOfferDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "base/Prompter.h"

namespace orq::shell {

FolderOfferAnswer FolderOfferDialogs::offer(const std::filesystem::path& folder) {
  QMessageBox box(QMessageBox::Question, kApplicationTitle,
                  "La carpeta " + QString::fromStdString(folder.string()) +
                      " no tiene las tablas de ORQ Regional.\n\n"
                      "Puede crear en ella una instalación nueva para su regional, o elegir otra carpeta "
                      "(por ejemplo, la carpeta compartida de la oficina).");
  QPushButton* create = box.addButton("Crear una instalación nueva aquí", QMessageBox::AcceptRole);
  QPushButton* choose = box.addButton("Elegir otra carpeta...", QMessageBox::ActionRole);
  box.addButton("Salir", QMessageBox::RejectRole);
  box.exec();
  if (box.clickedButton() == create) return FolderOfferAnswer::CreateHere;
  if (box.clickedButton() == choose) return FolderOfferAnswer::ChooseAnother;
  return FolderOfferAnswer::Cancel;
}

std::optional<tools::OfficeCodes> FolderOfferDialogs::officeCodes(const tools::OfficeCodes& typed) {
  QDialog dialog;
  dialog.setWindowTitle("Instalación nueva");
  auto* layout = new QFormLayout(&dialog);
  const auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{1,10}"), &dialog);
  auto* regional = new QLineEdit(QString::fromStdString(typed.regional), &dialog);
  auto* personal = new QLineEdit(QString::fromStdString(typed.personal), &dialog);
  auto* name = new QLineEdit(QString::fromStdString(typed.name), &dialog);
  regional->setValidator(digits);
  personal->setValidator(digits);
  layout->addRow("Código de la regional:", regional);
  layout->addRow("Código para pedidos personales:", personal);
  layout->addRow("Nombre de la regional:", name);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText("Crear");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancelar");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return tools::OfficeCodes{regional->text().trimmed().toStdString(), personal->text().trimmed().toStdString(),
                            name->text().trimmed().toUpper().toStdString()};
}

std::optional<std::filesystem::path> FolderOfferDialogs::anotherFolder() {
  const QString folder = QFileDialog::getExistingDirectory(nullptr, "Elegir la carpeta de ORQ Regional");
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

void FolderOfferDialogs::failed(const QString& text) {
  QMessageBox::critical(nullptr, "Error", text);
}

}  // namespace orq::shell
