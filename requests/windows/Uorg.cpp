/*
 * Builds the window that keeps the records of `org`. Its data-aware fields are bound to the
 * current record, its province list is looked up in `prov`, and its navigator's editing follows
 * the rules tied to `bodyAction`.
 */
#include "requests/windows/Uorg.h"

#include <QVBoxLayout>

#include "requests/windows/Controls.h"
#include "requests/windows/EditRulesLink.h"
#include "requests/windows/FormRows.h"

namespace orq::requests {

TFOrg::TFOrg(store::Tdm& dm, QWidget* parent) : FormWindow("Administración de Organismos", {545, 260}, parent) {
  const Controls c(*dm.org, dm.prompter());
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The empty widget, with stretch 3 against the code's 1, keeps the code field to a quarter of
  // the row.
  addRow(*grid, "Código:", {{c.text("C_ORG"), 1}, {new QWidget, 3}});
  addRow(*grid, "Organismo:", {c.edit("X_ORG")});
  addRow(*grid, "Domicilio:", {c.edit("X_DOM")});
  addRow(*grid, "Localidad:", {c.capitals("X_LOC")});
  addRow(*grid, "Provincia:", {{c.list("C_PROV", *dm.prov, "C_PROV", "X_PROV"), 3}, "Código Postal:", {c.edit("C_CODPOS"), 1}});
  layout->addLayout(grid);
  layout->addStretch(1);
  navigator_ = new widgets::DataNavigator(*dm.org, dm.prompter());
  navigator_->confirmDelete.clear();  // the record rules ask
  followEditRules(*navigator_, dm, bodyAction);
  QHBoxLayout* bottom = navigatorRow(navigator_);
  addClose(*bottom, *this);
  layout->addLayout(bottom);
}

}  // namespace orq::requests
