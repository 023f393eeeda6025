#include "exchange/windows/UConfigMail.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace orq::exchange {
namespace {

const char* const kPop3Host = "&Servidor de correo entrante (POP):";
const char* const kPop3Port = "&Puerto:";
const char* const kPop3User = "&Cuenta:";
const char* const kPop3Password = "&Clave:";
const char* const kUserEmail = "&Correo electrónico:";
const char* const kSmtpHost = "&Servidor de correo saliente (SMTP):";
const char* const kSmtpPort = "Pu&erto";
const char* const kForward = "Email donde re-enviar mensajes no procesados por la ORQ:";

int portOr(const QString& text, int usual) {
  bool isNumber = false;
  const int port = text.trimmed().toInt(&isNumber);
  return isNumber ? port : usual;
}

}  // namespace

TFConfigMail::TFConfigMail(TdmMail& mail, TSMime& transport, QWidget* parent)
    : widgets::FormWindow("Configuración de cuenta de correo", QSize(420, 300), parent),
      mail_(mail),
      transport_(transport),
      desktop_(new QCheckBox("Usar Microsoft Outlook como Cliente de Correo", this)),
      tabs_(new QTabWidget(this)) {
  setWindowFlag(Qt::Tool);
  auto* notice = new QLabel("Aviso: Si configura el Outlook como cliente de correo debe reinicar la aplicación.", this);
  notice->setStyleSheet("color: red");
  notice->setWordWrap(true);
  auto* pop3 = new QWidget(tabs_);
  auto* smtp = new QWidget(tabs_);
  auto* others = new QWidget(tabs_);
  for (QWidget* page : {pop3, smtp, others}) new QFormLayout(page);
  addField(pop3, kPop3Host);
  addField(pop3, kPop3Port);
  addField(pop3, kPop3User);
  addField(pop3, kPop3Password, true);
  addField(pop3, kUserEmail);
  addField(smtp, kSmtpHost);
  addField(smtp, kSmtpPort);
  addField(others, kForward);
  tabs_->addTab(pop3, "Configuración POP3");
  tabs_->addTab(smtp, "Configuración SMTP");
  tabs_->addTab(others, "Otros");
  connect(desktop_, &QCheckBox::toggled, tabs_, [this](bool checked) { tabs_->setVisible(!checked); });
  auto* acceptButton = new QPushButton("&Aceptar", this);
  auto* cancel = new QPushButton("Cancelar", this);
  acceptButton->setDefault(true);
  connect(acceptButton, &QPushButton::clicked, this, [this] {
    Aceptar();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(acceptButton);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(desktop_);
  layout->addWidget(notice);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
}

QLineEdit* TFConfigMail::addField(QWidget* page, const QString& label, bool masked) {
  auto* edit = new QLineEdit(page);
  if (masked) edit->setEchoMode(QLineEdit::Password);
  auto* caption = new QLabel(label, page);
  caption->setBuddy(edit);
  static_cast<QFormLayout*>(page->layout())->addRow(caption, edit);
  fields_.emplace_back(label, edit);
  return edit;
}

QLineEdit& TFConfigMail::Field(const QString& label) const {
  for (const auto& [name, edit] : fields_)
    if (name == label) return *edit;
  throw std::invalid_argument("no field " + label.toStdString());
}

void TFConfigMail::showEvent(QShowEvent* event) {
  Load();
  widgets::FormWindow::showEvent(event);
}

void TFConfigMail::Load() {
  const TdmMail::Account& account = mail_.account;
  Field(kPop3Host).setText(account.pop3Host);
  Field(kPop3Port).setText(QString::number(account.pop3Port));
  Field(kPop3User).setText(account.pop3User);
  Field(kPop3Password).setText(account.pop3Password);
  Field(kUserEmail).setText(account.userEmail);
  Field(kSmtpHost).setText(account.smtpHost);
  Field(kSmtpPort).setText(QString::number(account.smtpPort));
  Field(kForward).setText(account.emailFwd);
  desktop_->setChecked(transport_.DesktopMailClientMode);
  tabs_->setVisible(!desktop_->isChecked());
}

void TFConfigMail::Aceptar() {
  transport_.DesktopMailClientMode = desktop_->isChecked();
  mail_.dataModule().SetAmb("usaOutlook", desktop_->isChecked() ? "S" : "N");
  if (desktop_->isChecked()) return;
  TdmMail::Account& account = mail_.account;
  account.pop3Host = Field(kPop3Host).text();
  account.pop3Port = portOr(Field(kPop3Port).text(), 110);
  account.pop3User = Field(kPop3User).text();
  account.pop3Password = Field(kPop3Password).text();
  account.smtpHost = Field(kSmtpHost).text();
  account.smtpPort = portOr(Field(kSmtpPort).text(), 25);
  account.userEmail = Field(kUserEmail).text();
  account.emailFwd = Field(kForward).text();
  mail_.SaveMailConfig();
}

}  // namespace orq::exchange
