// TFAdminUsu, "Administrar Usuarios": the administrator adds, edits and deletes users and
// clears their passwords. A new user has no password, so his first password is his login.
#pragma once

#include <QWidget>

#include "base/Prompter.h"
#include "store/DataSet.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"

namespace orq::shell {

class TFAdminUsu : public QWidget {
  Q_OBJECT

 public:
  TFAdminUsu(store::DataSet& usu, Prompter& prompter, QWidget* parent = nullptr);
  widgets::DataGrid& Grid() { return *grid_; }
  widgets::DataNavigator& Navigator() { return *navigator_; }

 public slots:
  void LimpiarClave();

 private:
  store::DataSet& usu_;
  Prompter& prompter_;
  widgets::DataGrid* grid_;
  widgets::DataNavigator* navigator_;
};

}  // namespace orq::shell
