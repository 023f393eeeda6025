// TFInfMensual: the monthly report ("Informe mensual"). It asks for a month and opens the
// central office's monthly statistics page of this office in the desktop's web browser.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "store/UdmReg.h"

namespace orq::central {

class TFInfMensual : public QDialog {
  Q_OBJECT

 public:
  explicit TFInfMensual(store::Tdm& dm, QWidget* parent = nullptr);

  QLineEdit& Mes() { return *month_; }
  QLineEdit& Anio() { return *year_; }
  void Aceptar();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  store::Tdm& dm_;
  QLineEdit* month_;
  QLineEdit* year_;
};

}  // namespace orq::central
