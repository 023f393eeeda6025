// TFConfigMail, "Configuración de cuenta de correo": the mail account (POP3, SMTP, the
// forwarding address) and the choice of the desktop mail client, whose IMAP mailbox and
// submission server get tabs of their own, shown while that choice is ticked; the sender
// address ("Correo electrónico", on the POP3 tab) shows on "Envío" too. Each server has its
// "Seguridad" (Ninguna / STARTTLS / TLS); the office's CA file, under the tabs, serves both. Opening fills it
// from the mail module's account, the stored desktop-client account and the transport's mode;
// "&Aceptar" sets the mode (and the setting usaOutlook) and stores the account of the chosen
// mode; a port that is not a number becomes the protocol's usual one.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "exchange/USMime.h"
#include "exchange/UdmMail.h"
#include "widgets/FormWindow.h"

namespace orq::exchange {

class TFConfigMail : public widgets::FormWindow {
  Q_OBJECT

 public:
  TFConfigMail(TdmMail& mail, TSMime& transport, QWidget* parent = nullptr);

  // Fills the fields from the current account (what opening does).
  void Load();
  void Aceptar();

  QCheckBox& UseDesktopClient() { return *desktop_; }
  QComboBox& Pop3Security() { return *pop3Security_; }
  QComboBox& SmtpSecurity() { return *smtpSecurity_; }
  QComboBox& ImapSecurity() { return *imapSecurity_; }
  QComboBox& SubmissionSecurity() { return *submissionSecurity_; }
  QLineEdit& Field(const QString& label) const;  // by its label, e.g. "Pu&erto"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* addField(QWidget* page, const QString& label, bool masked = false);
  QComboBox* addSecurity(QWidget* page);
  void showModeTabs();
  void loadDesktopAccount();
  void storeDesktopAccount();

  TdmMail& mail_;
  TSMime& transport_;
  QCheckBox* desktop_;
  QTabWidget* tabs_;
  QTabWidget* desktopTabs_;
  QComboBox* pop3Security_;
  QComboBox* smtpSecurity_;
  QComboBox* imapSecurity_;
  QComboBox* submissionSecurity_;
  std::vector<std::pair<QString, QLineEdit*>> fields_;
};

}  // namespace orq::exchange
