#include "shell/LibPedirClave.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include "base/OfficeBusy.h"
#include "shell/Scramble.h"

namespace orq::shell {

TPedirClave::TPedirClave(store::DataSet& usu, UserSession& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), usu_(usu), session_(session), prompter_(prompter), login_(new LoginEdit(this)),
      password_(new PasswordEdit(this)), system_(new QLabel(this)) {
  setWindowTitle("Control de Acceso");
  auto* form = new QFormLayout(this);
  form->addRow("Sistema", system_);
  form->addRow("Usuario", login_);
  form->addRow("Contraseña", password_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* accept = buttons->addButton("&Aceptar", QDialogButtonBox::AcceptRole);
  buttons->addButton("&Cancelar", QDialogButtonBox::RejectRole);
  accept->setDefault(true);
  connect(accept, &QPushButton::clicked, this, &TPedirClave::Aceptar);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void TPedirClave::showEvent(QShowEvent* event) {
  failures_ = 0;
  login_->clear();
  password_->clear();
  login_->setFocus();
  QDialog::showEvent(event);
}

// The typed password passes when its scrambled form is the stored one, byte for byte: a
// password whose scrambled form lost a trailing byte to the table is never stored (the
// password change refuses it), so a shorter or longer typed text never passes for another.
bool TPedirClave::accepts(const QString& typed) {
  if (!usu_.locate({"C_LOGIN"}, {session_.CurrentLogin})) return false;
  const QVariant stored = usu_["C_CLAVE"].value();
  if (stored.isNull()) {
    session_.CurrentPassword = session_.CurrentLogin;
    return typed == session_.CurrentPassword;
  }
  session_.CurrentPassword = Unscramble(stored.toString());
  return Scramble(typed) == stored.toString();
}

void TPedirClave::Aceptar() {
  session_.CurrentLogin = login_->text();
  session_.CurrentPassword.clear();
  if (accepts(password_->text())) {
    if (session_.CurrentPassword == session_.CurrentLogin || session_.CurrentPassword.isEmpty())
      prompter_.show("Consejo", "Para mayor seguridad, conviene que cambie su contraseña", PromptButtons::Ok);
    accept();
    return;
  }
  if (++failures_ >= 3) {
    QApplication::beep();
    prompter_.warn("Intento de ingreso no autorizado");
    reject();
    return;
  }
  prompter_.warn("Usuario y/o contraseña incorrecta");
}

bool Login(store::DataSet& usu, UserSession& session, Prompter& prompter, const QString& systemName, QWidget* parent) {
  TPedirClave dialog(usu, session, prompter, parent);
  dialog.SetSystemName(systemName);
  const OfficeBusy waiting;
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace orq::shell
