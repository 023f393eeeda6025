#include "exchange/windows/UMailCheck.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/Blocking.h"
#include "exchange/ImapMailbox.h"
#include "exchange/MailSubmission.h"
#include "exchange/OutgoingMessage.h"
#include "exchange/ServerCertificates.h"
#include "widgets/EscapeCloses.h"

namespace orq::exchange {

TFMailCheck::TFMailCheck(TdmMail& mail, QWidget* parent)
    : widgets::FormWindow("Chequeo de correo electrónico", QSize(460, 260), parent),
      mail_(mail),
      lines_(new QListWidget(this)) {
  setModal(false);
  widgets::closeOnEscape(*this);
  auto* close = new QPushButton("&Cerrar", this);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lines_);
  layout->addWidget(close, 0, Qt::AlignRight);
}

void TFMailCheck::line(const QString& text) {
  lines_->addItem(text);
  lines_->scrollToBottom();
  lines_->repaint();
}

QStringList TFMailCheck::Lines() const {
  QStringList texts;
  for (int i = 0; i < lines_->count(); ++i) texts << lines_->item(i)->text();
  return texts;
}

void TFMailCheck::Run() {
  show();
  raise();
  lines_->clear();
  if (mail_.dataModule().GetAmb("usaOutlook") == "S") checkDesktopAccount();
  else checkOwnClientAccount();
}

void TFMailCheck::checkOwnClientAccount() {
  line("Chequeando POP3..");
  QString error;
  if (!mail_.ConnectPOP3(error)) {
    line("Error al conectarse al POP3. Verifique configuración del POP3 y del correo");
    line(error);
    return;
  }
  line("Verificación exitosa");
  line("Chequeando SMTP..");
  THeaderMsg header;
  header.From = mail_.account.userEmail;
  header.Recipients = mail_.account.userEmail;
  header.Subject = "Mensaje de Prueba sin uso del Outlook";
  header.Priority = 3;  // normal
  if (!mail_.SendMail(header,
                      {"Mensaje de correo electrónico enviado automáticamente para comprobar la configuración de su "
                       "cuenta"},
                      error, {})) {
    line("Error al enviar mail de prueba. Verifique configuración del SMTP y del correo");
    line(error);
    return;
  }
  line("Verificación exitosa");
}

void TFMailCheck::checkDesktopAccount() {
  const DesktopMailAccount account = DesktopMailAccount::Load(mail_.dataModule());
  const auto server = [](const QString& host, int port) { return host + ":" + QString::number(port); };
  line("Chequeando IMAP..");
  try {
    runBlocking([&] { ImapMailbox(account).inbox(); });
  } catch (const std::exception& e) {
    line("Error al conectarse al buzón IMAP " + server(account.imapHost, account.imapPort) +
         ". Verifique la configuración de la cuenta");
    line(ServerFailureText(e));
    return;
  }
  line("Verificación exitosa");
  line("Chequeando el envío (SMTP)..");
  const OutgoingMessage test{account.address, account.address, {}, {}, "Mensaje de Prueba del cliente de correo",
                             "Mensaje de correo electrónico enviado automáticamente para comprobar la configuración de su "
                             "cuenta",
                             3, {}, {}};
  try {
    runBlocking([&] { SubmitMessage(account, EnvelopeRecipients(test), ComposeMessage(test)); });
  } catch (const std::exception& e) {
    line("Error al enviar mail de prueba por " + server(account.submissionHost, account.submissionPort) +
         ". Verifique la configuración del envío");
    line(ServerFailureText(e));
    return;
  }
  line("Verificación exitosa");
}

}  // namespace orq::exchange
