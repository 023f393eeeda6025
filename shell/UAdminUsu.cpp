#include "shell/UAdminUsu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/Guarded.h"

namespace orq::shell {

TFAdminUsu::TFAdminUsu(store::DataSet& usu, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), usu_(usu), prompter_(prompter),
      grid_(new widgets::DataGrid(usu, {{"C_LOGIN", "Usuario", 110}, {"X_USU", "Descripción", 0}}, prompter, this)),
      navigator_(new widgets::DataNavigator(usu, prompter, this)) {
  setWindowTitle("Administrar Usuarios");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(navigator_, 0, Qt::AlignLeft);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* clear = new QPushButton("Limpiar Clave", this);
  auto* close = new QPushButton("&Salir", this);
  buttons->addWidget(clear);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(clear, &QPushButton::clicked, this, &TFAdminUsu::LimpiarClave);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  resize(460, 320);
}

void TFAdminUsu::LimpiarClave() {
  if (!usu_.active() || usu_.isEmpty()) return;
  if (!prompter_.confirm("¿Está seguro que desea limpiar\rla contraseña de este usuario?")) return;
  const bool cleared = widgets::runGuarded(prompter_, [&] {
    usu_.edit();
    usu_["C_CLAVE"].clear();
    usu_.post();
  });
  if (!cleared) usu_.cancel();
}

}  // namespace orq::shell
