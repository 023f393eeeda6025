#include "requests/windows/Uorg.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "requests/windows/Controls.h"
#include "requests/windows/EditRulesLink.h"
#include "requests/windows/FormRows.h"

namespace orq::requests {

TFOrg::TFOrg(store::Tdm& dm, QWidget* parent) : FormWindow("ORQ - Administración de Organismos", {545, 260}, parent) {
  const Controls c(*dm.org, dm.prompter());
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  addRow(*grid, "Código:", {{c.text("C_ORG"), 1}, {new QWidget, 3}});
  addRow(*grid, "Organismo:", {c.edit("X_ORG")});
  addRow(*grid, "Domicilio:", {c.edit("X_DOM")});
  addRow(*grid, "Localidad:", {c.capitals("X_LOC")});
  addRow(*grid, "Provincia:", {{c.list("C_PROV", *dm.prov, "C_PROV", "X_PROV"), 3}, "Código Postal:", {c.edit("C_CODPOS"), 1}});
  layout->addLayout(grid);
  layout->addStretch(1);
  auto* bottom = new QHBoxLayout;
  navigator_ = new widgets::DataNavigator(*dm.org, dm.prompter());
  navigator_->confirmDelete.clear();  // the record rules ask
  followEditRules(*navigator_, dm, bodyAction);
  bottom->addWidget(navigator_);
  bottom->addStretch(1);
  auto* leave = new QPushButton("&Salir");
  connect(leave, &QPushButton::clicked, this, &QWidget::close);
  bottom->addWidget(leave);
  layout->addLayout(bottom);
}

}  // namespace orq::requests
