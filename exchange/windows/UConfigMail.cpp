#include "exchange/windows/UConfigMail.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "exchange/DesktopMailAccount.h"

namespace orq::exchange {
namespace {

const char* const kPop3Host = "&Servidor de correo entrante (POP):";
const char* const kPop3Port = "&Puerto:";
const char* const kPop3User = "&Cuenta:";
const char* const kPop3Password = "&Clave:";
const char* const kUserEmail = "&Correo electrónico:";
const char* const kSmtpHost = "&Servidor de correo saliente (SMTP):";
const char* const kSmtpPort = "Pu&erto:";
const char* const kForward = "Email donde re-enviar mensajes no procesados por la ORQ:";
const char* const kImapHost = "Servidor &IMAP:";
const char* const kImapPort = "P&uerto IMAP:";
const char* const kImapLogin = "Cuen&ta:";
const char* const kImapPassword = "Cla&ve:";
const char* const kInbox = "Carpeta de &entrada (vacía: INBOX):";
const char* const kSent = "Carpeta de en&viados (vacía: la que indica el servidor):";
const char* const kTrash = "Carpeta de e&liminados (vacía: la que indica el servidor):";
const char* const kCaFile = "Certificado de la autoridad de la o&ficina (PEM, opcional):";
const char* const kSubmissionHost = "Servidor de &envío (SMTP):";
const char* const kSubmissionPort = "Puerto de en&vío:";
const char* const kSenderEmail = "Co&rreo electrónico:";  // userEmail again, where this mode shows it
const QStringList kSecurities{"Ninguna", "STARTTLS", "TLS"};  // in MailSecurity's order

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
      desktop_(new QCheckBox("Usar el buzón del cliente de correo de escritorio (IMAP)", this)),
      tabs_(new QTabWidget(this)),
      desktopTabs_(new QTabWidget(this)) {
  setWindowFlag(Qt::Tool);
  auto* pop3 = new QWidget(tabs_);
  auto* smtp = new QWidget(tabs_);
  auto* others = new QWidget(tabs_);
  for (QWidget* page : {pop3, smtp, others}) new QFormLayout(page);
  addField(pop3, kPop3Host);
  addField(pop3, kPop3Port);
  pop3Security_ = addSecurity(pop3);
  addField(pop3, kPop3User);
  addField(pop3, kPop3Password, true);
  QLineEdit* userEmail = addField(pop3, kUserEmail);
  addField(smtp, kSmtpHost);
  addField(smtp, kSmtpPort);
  smtpSecurity_ = addSecurity(smtp);
  addField(others, kForward);
  tabs_->addTab(pop3, "Configuración POP3");
  tabs_->addTab(smtp, "Configuración SMTP");
  tabs_->addTab(others, "Otros");
  auto* imap = new QWidget(desktopTabs_);
  auto* submission = new QWidget(desktopTabs_);
  for (QWidget* page : {imap, submission}) new QFormLayout(page);
  addField(imap, kImapHost);
  addField(imap, kImapPort);
  imapSecurity_ = addSecurity(imap);
  addField(imap, kImapLogin);
  addField(imap, kImapPassword, true);
  addField(imap, kInbox);
  addField(imap, kSent);
  addField(imap, kTrash);
  addField(submission, kSubmissionHost);
  addField(submission, kSubmissionPort);
  submissionSecurity_ = addSecurity(submission);
  QLineEdit* senderEmail = addField(submission, kSenderEmail);
  // One setting, two boxes (only one tab set shows at a time): what the clerk types in one
  // shows in the other, so that neither mode stores a stale address.
  connect(userEmail, &QLineEdit::textEdited, senderEmail, &QLineEdit::setText);
  connect(senderEmail, &QLineEdit::textEdited, userEmail, &QLineEdit::setText);
  desktopTabs_->addTab(imap, "Buzón IMAP");
  desktopTabs_->addTab(submission, "Envío");
  // The office's certificate authority serves every TLS connection of either mode.
  auto* trust = new QWidget(this);
  new QFormLayout(trust);
  addField(trust, kCaFile);
  connect(desktop_, &QCheckBox::toggled, this, [this] { showModeTabs(); });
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
  layout->addWidget(tabs_);
  layout->addWidget(desktopTabs_);
  layout->addWidget(trust);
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

QComboBox* TFConfigMail::addSecurity(QWidget* page) {
  auto* box = new QComboBox(page);
  box->addItems(kSecurities);
  auto* caption = new QLabel("Se&guridad:", page);
  caption->setBuddy(box);
  static_cast<QFormLayout*>(page->layout())->addRow(caption, box);
  return box;
}

void TFConfigMail::showModeTabs() {
  tabs_->setVisible(!desktop_->isChecked());
  desktopTabs_->setVisible(desktop_->isChecked());
}

void TFConfigMail::loadDesktopAccount() {
  const DesktopMailAccount account = DesktopMailAccount::Load(mail_.dataModule());
  Field(kImapHost).setText(account.imapHost);
  Field(kImapPort).setText(QString::number(account.imapPort));
  imapSecurity_->setCurrentIndex(int(account.imapSecurity));
  Field(kImapLogin).setText(account.login);
  Field(kImapPassword).setText(account.password);
  Field(kInbox).setText(account.inboxFolder);
  Field(kSent).setText(account.sentFolder);
  Field(kTrash).setText(account.trashFolder);
  Field(kSubmissionHost).setText(account.submissionHost);
  Field(kSubmissionPort).setText(QString::number(account.submissionPort));
  submissionSecurity_->setCurrentIndex(int(account.submissionSecurity));
  Field(kSenderEmail).setText(mail_.account.userEmail);
}

void TFConfigMail::storeDesktopAccount() {
  DesktopMailAccount account;
  account.imapHost = Field(kImapHost).text().trimmed();
  account.imapSecurity = MailSecurity(imapSecurity_->currentIndex());
  account.imapPort = portOr(Field(kImapPort).text(), UsualPort(account.imapSecurity, 143, 993));
  account.login = Field(kImapLogin).text().trimmed();
  account.password = Field(kImapPassword).text();
  account.inboxFolder = Field(kInbox).text().trimmed();
  account.sentFolder = Field(kSent).text().trimmed();
  account.trashFolder = Field(kTrash).text().trimmed();
  account.caFile = Field(kCaFile).text().trimmed();
  account.submissionHost = Field(kSubmissionHost).text().trimmed();
  account.submissionSecurity = MailSecurity(submissionSecurity_->currentIndex());
  account.submissionPort =
      portOr(Field(kSubmissionPort).text(), UsualPort(account.submissionSecurity, 587, 465));
  account.address = Field(kSenderEmail).text().trimmed();
  if (!account.Save(mail_.dataModule())) return;
  mail_.account.userEmail = account.address;
  mail_.account.officeCaFile = account.caFile;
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
  pop3Security_->setCurrentIndex(int(account.pop3Security));
  Field(kPop3User).setText(account.pop3User);
  Field(kPop3Password).setText(account.pop3Password);
  Field(kUserEmail).setText(account.userEmail);
  Field(kSmtpHost).setText(account.smtpHost);
  Field(kSmtpPort).setText(QString::number(account.smtpPort));
  smtpSecurity_->setCurrentIndex(int(account.smtpSecurity));
  Field(kForward).setText(account.emailFwd);
  Field(kCaFile).setText(account.officeCaFile);
  loadDesktopAccount();
  desktop_->setChecked(transport_.DesktopMailClientMode);
  showModeTabs();
}

void TFConfigMail::Aceptar() {
  transport_.DesktopMailClientMode = desktop_->isChecked();
  mail_.dataModule().SetAmb("usaOutlook", desktop_->isChecked() ? "S" : "N");
  if (desktop_->isChecked()) {
    storeDesktopAccount();
    return;
  }
  TdmMail::Account& account = mail_.account;
  account.pop3Host = Field(kPop3Host).text();
  account.pop3Security = MailSecurity(pop3Security_->currentIndex());
  account.pop3Port = portOr(Field(kPop3Port).text(), UsualPort(account.pop3Security, 110, 995));
  account.pop3User = Field(kPop3User).text();
  account.pop3Password = Field(kPop3Password).text();
  account.smtpHost = Field(kSmtpHost).text();
  account.smtpSecurity = MailSecurity(smtpSecurity_->currentIndex());
  account.smtpPort = portOr(Field(kSmtpPort).text(), UsualPort(account.smtpSecurity, 25, 465));
  account.userEmail = Field(kUserEmail).text();
  account.emailFwd = Field(kForward).text();
  account.officeCaFile = Field(kCaFile).text().trimmed();
  mail_.SaveMailConfig();
}

}  // namespace orq::exchange
