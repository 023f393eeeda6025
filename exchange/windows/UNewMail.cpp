#include "exchange/windows/UNewMail.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/DocumentsFolder.h"

namespace orq::exchange {

TFNewMail::TFNewMail(TdmMail& mail, QWidget* parent)
    : widgets::FormWindow("Nuevo mensaje", QSize(520, 420), parent),
      mail_(mail),
      to_(new QLineEdit(this)),
      subject_(new QLineEdit(this)),
      cc_(new QLineEdit(this)),
      bcc_(new QLineEdit(this)),
      text_(new QPlainTextEdit(this)),
      attachments_(new QListWidget(this)) {
  ChooseFiles = [this] { return QFileDialog::getOpenFileNames(this, "Adjuntar Archivo", widgets::documentsFolder()); };
  auto* form = new QFormLayout;
  form->addRow("&A:", to_);
  form->addRow("&Asunto:", subject_);
  form->addRow("&CC:", cc_);
  form->addRow("CC&O:", bcc_);
  auto* send = new QPushButton("&Enviar", this);
  auto* attach = new QPushButton("Adjuntar Archivo", this);
  auto* cancel = new QPushButton("Cancelar", this);
  send->setDefault(true);
  connect(send, &QPushButton::clicked, this, &TFNewMail::Enviar);
  connect(attach, &QPushButton::clicked, this, &TFNewMail::AdjuntarArchivo);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(attach);
  buttons->addStretch();
  buttons->addWidget(send);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(text_, 3);
  layout->addWidget(attachments_, 1);
  layout->addLayout(buttons);
}

void TFNewMail::showEvent(QShowEvent* event) {
  Clear();
  widgets::FormWindow::showEvent(event);
}

void TFNewMail::Clear() {
  for (QLineEdit* field : {to_, subject_, cc_, bcc_}) field->clear();
  text_->clear();
  attachments_->clear();
}

void TFNewMail::AdjuntarArchivo() {
  for (const QString& path : ChooseFiles()) attachments_->addItem(path);
}

void TFNewMail::Enviar() {
  THeaderMsg header;
  header.From = mail_.account.userEmail;
  header.Recipients = to_->text();
  header.Subject = subject_->text();
  header.CC = cc_->text();
  header.BCC = bcc_->text();
  header.Priority = 2;  // high
  QStringList paths;
  for (int i = 0; i < attachments_->count(); ++i) paths << attachments_->item(i)->text();
  QString error;
  Prompter& prompter = mail_.dataModule().prompter();
  if (mail_.SendMail(header, text_->toPlainText().split('\n'), error, paths)) prompter.message("Mensaje enviado");
  else prompter.message("Error al enviar mensaje: " + error);
  accept();
}

}  // namespace orq::exchange
