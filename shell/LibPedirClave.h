// TPedirClave, "Control de Acceso": the login dialog, and Login, which runs a fresh one.
// A clerk gets three tries per dialog; the user table's row of the login name (matched
// exactly, so a name stored with capitals never logs in) holds the scrambled password, or
// null when the password is the login name itself.
#pragma once

#include <QDialog>
#include <QLabel>

#include "base/Prompter.h"
#include "shell/PasswordEdit.h"
#include "shell/Session.h"
#include "store/DataSet.h"

namespace orq::shell {

class TPedirClave : public QDialog {
  Q_OBJECT

 public:
  TPedirClave(store::DataSet& usu, UserSession& session, Prompter& prompter, QWidget* parent = nullptr);
  void SetSystemName(const QString& name) { system_->setText(name); }
  LoginEdit& LoginBox() { return *login_; }
  PasswordEdit& PasswordBox() { return *password_; }

 public slots:
  void Aceptar();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool accepts(const QString& typed);

  store::DataSet& usu_;
  UserSession& session_;
  Prompter& prompter_;
  LoginEdit* login_;
  PasswordEdit* password_;
  QLabel* system_;
  int failures_ = 0;
};

bool Login(store::DataSet& usu, UserSession& session, Prompter& prompter, const QString& systemName, QWidget* parent = nullptr);

}  // namespace orq::shell
