#include "exchange/windows/URepOpMail.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orq::exchange {

TFRepOpMail::TFRepOpMail(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Reporte de operaciones de correo");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Operaciones de correo", this));
  layout->addWidget(new QLabel(this));
  auto* close = new QPushButton("&Cerrar", this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close);
}

}  // namespace orq::exchange
