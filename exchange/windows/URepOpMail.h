// TFRepOpMail, "Reporte de operaciones de correo": made at start with the other windows;
// nothing in the program shows or fills it.
#pragma once

#include <QDialog>

namespace orq::exchange {

class TFRepOpMail : public QDialog {
  Q_OBJECT

 public:
  explicit TFRepOpMail(QWidget* parent = nullptr);
};

}  // namespace orq::exchange
