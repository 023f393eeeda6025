// TCambClave, "Cambiar Contraseña": the logged-in clerk changes his own password; and
// ChangePassword, which runs a fresh dialog. A new password whose scrambled form the user
// table could not keep whole (ReadsBackWhole) is refused, so that no stored password
// also lets a shorter one in.
#pragma once

#include <QDialog>

#include "base/Prompter.h"
#include "shell/PasswordEdit.h"
#include "shell/Session.h"
#include "store/DataSet.h"

namespace orq::shell {

class TCambClave : public QDialog {
  Q_OBJECT

 public:
  TCambClave(store::DataSet& usu, UserSession& session, Prompter& prompter, QWidget* parent = nullptr);
  PasswordEdit& CurrentBox() { return *current_; }
  PasswordEdit& NewBox() { return *new_; }
  PasswordEdit& ConfirmBox() { return *confirm_; }
  bool Changed() const { return changed_; }

 public slots:
  void Cambiar();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The check that fails first, or empty when all pass.
  QString refusal() const;

  store::DataSet& usu_;
  UserSession& session_;
  Prompter& prompter_;
  PasswordEdit *current_, *new_, *confirm_;
  bool changed_ = false;
};

bool ChangePassword(store::DataSet& usu, UserSession& session, Prompter& prompter, QWidget* parent = nullptr);

}  // namespace orq::shell
