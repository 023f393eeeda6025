#include "requests/windows/Usup.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "requests/windows/Controls.h"
#include "requests/windows/EditRulesLink.h"
#include "requests/windows/FormRows.h"

namespace orq::requests {

TFsup::TFsup(store::Tdm& dm, QWidget* parent) : FormWindow("Supuestos", {463, 161}, parent) {
  const Controls c(*dm.sup, dm.prompter());
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Nombres y Apellidos");
  auto* grid = new QGridLayout(group);
  addRow(*grid, "Apellidos", {c.capitals("X_APE1"), c.capitals("X_APE2")});
  addRow(*grid, "Nombres ", {c.capitals("X_NOM1"), c.capitals("X_NOM2"), c.capitals("X_NOM3")});
  layout->addWidget(group);
  navigator_ = new widgets::DataNavigator(*dm.sup, dm.prompter());
  navigator_->confirmDelete = "Delete record?";
  followEditRules(*navigator_, dm, aliasAction);
  QHBoxLayout* bottom = navigatorRow(navigator_);
  addClose(*bottom, *this);
  layout->addLayout(bottom);
}

}  // namespace orq::requests
