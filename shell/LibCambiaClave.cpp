#include "shell/LibCambiaClave.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include "base/OfficeBusy.h"
#include "shell/Scramble.h"
#include "widgets/Guarded.h"

namespace orq::shell {

TCambClave::TCambClave(store::DataSet& usu, UserSession& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), usu_(usu), session_(session), prompter_(prompter), current_(new PasswordEdit(this)),
      new_(new PasswordEdit(this)), confirm_(new PasswordEdit(this)) {
  setWindowTitle("Cambiar Contraseña");
  auto* form = new QFormLayout(this);
  form->addRow("Contraseña Actual", current_);
  form->addRow("Nueva Contraseña", new_);
  form->addRow("Confirmar Contraseña", confirm_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* change = buttons->addButton("C&ambiar", QDialogButtonBox::AcceptRole);
  buttons->addButton("&Cancelar", QDialogButtonBox::RejectRole);
  change->setDefault(true);
  connect(change, &QPushButton::clicked, this, &TCambClave::Cambiar);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void TCambClave::showEvent(QShowEvent* event) {
  current_->clear();
  new_->clear();
  confirm_->clear();
  current_->setFocus();
  changed_ = false;
  QDialog::showEvent(event);
}

QString TCambClave::refusal() const {
  if (current_->text() != session_.CurrentPassword) return "La contraseña actual es incorrecta";
  if (new_->text() == current_->text()) return "La contraseña actual y la nueva son iguales";
  if (new_->text().isEmpty()) return "La contraseña no puede ser vacía";
  if (new_->text() != confirm_->text()) return "Las nuevas contraseñas no coinciden";
  if (!ReadsBackWhole(Scramble(new_->text()))) return "Esa contraseña no se puede guardar; por favor elija otra";
  return {};
}

void TCambClave::Cambiar() {
  if (const QString why = refusal(); !why.isEmpty()) {
    prompter_.error(why);
    return;
  }
  const bool onRow = !usu_.isEmpty() && usu_["C_LOGIN"].asString().toLower() == session_.CurrentLogin;
  if (!onRow && !usu_.locate({"C_LOGIN"}, {session_.CurrentLogin})) {
    prompter_.message("Error: usuario no encontrado");
    return;
  }
  const bool stored = widgets::runGuarded(prompter_, [&] {
    usu_.edit();
    usu_["C_CLAVE"].setValue(Scramble(new_->text()));
    usu_.post();
  });
  if (!stored) {
    usu_.cancel();
    return;
  }
  session_.CurrentPassword = new_->text();
  changed_ = true;
  accept();
  prompter_.inform("Se cambió la contraseña exitosamente");
}

bool ChangePassword(store::DataSet& usu, UserSession& session, Prompter& prompter, QWidget* parent) {
  TCambClave dialog(usu, session, prompter, parent);
  const OfficeBusy waiting;
  dialog.exec();
  return dialog.Changed();
}

}  // namespace orq::shell
