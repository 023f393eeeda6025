// TFConfig, "Configuración de ORQ Regional": the office's own settings. Every opening loads
// them from the settings table; "&Aceptar" checks the proxy user and password and every
// number, then stores all keys (none when a check refuses); "&Cancelar" stores nothing. The
// web-site addresses are rows of their own table, saved by the grid's navigator.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>

#include "shell/PasswordEdit.h"
#include "store/UdmReg.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"

namespace orq::shell {

class TFConfig : public QDialog {
  Q_OBJECT

 public:
  explicit TFConfig(store::Tdm& dm, QWidget* parent = nullptr);

  // Hands the stored proxy settings to the central-status HTTP client; false when that failed.
  std::function<bool()> ApplyProxy;

  // The boxes, by their settings keys ("c_reg", "x_toregp", "proxy_user", ...).
  QLineEdit& Box(const QString& key) const;
  PasswordEdit& PasswordBox() const { return *proxyPassword_; }
  QCheckBox &Domic() const { return *domic_; }
  QCheckBox &SlipCheck() const { return *slipCheck_; }
  QCheckBox &Nominative() const { return *nominative_; }
  QCheckBox &PaymentDateRequired() const { return *paymentDate_; }

  // Loads the settings into the window (each time it is shown).
  void Load();

 public slots:
  void Aceptar();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The message for the first box whose value a later start could not use; empty when all
  // are usable.
  QString invalidNumber() const;
  bool store();

  store::Tdm& dm_;
  std::map<QString, QLineEdit*> boxes_;
  PasswordEdit* proxyPassword_;
  QCheckBox *domic_, *slipCheck_, *nominative_, *paymentDate_;
};

}  // namespace orq::shell
