/*
 * A read-only browse of the org table, with a grid and a navigator that only moves. Both are built
 * on the same dm.org data set. A double-click or the button shows the sibling organism window from
 * the window set beside this one.
 */
#include "requests/windows/UConsOrg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "requests/windows/FormRows.h"
#include "requests/windows/Uorg.h"
#include "requests/windows/WindowShow.h"
#include "widgets/DataNavigator.h"
#include "widgets/EscapeCloses.h"

namespace orq::requests {

TFConsOrg::TFConsOrg(store::Tdm& dm, RequestWindows& windows, QWidget* parent)
    : FormWindow("Consulta de Organismos", {620, 400}, parent), windows_(windows) {
  // Escape closes the window, as the close button does.
  widgets::closeOnEscape(*this);
  auto* layout = new QVBoxLayout(this);
  grid_ = new widgets::DataGrid(*dm.org,
                                {{"C_ORG", "Código", 60},
                                 {"X_ORG", "Organismo", 260},
                                 {"X_DOM", "Domicilio", 180},
                                 {"X_LOC", "Localidad", 120},
                                 {"C_CODPOS", "CP", 50},
                                 {"x_prov", "Provincia", 0}},
                                dm.prompter());
  grid_->setReadOnly(true);
  // The index that the signal carries is not passed on, since VerOrganismo takes no arguments.
  connect(grid_, &QAbstractItemView::doubleClicked, this, &TFConsOrg::VerOrganismo);
  layout->addWidget(grid_, 1);
  auto* navigator = new widgets::DataNavigator(*dm.org, dm.prompter());
  // Only the move buttons are shown, matching the read-only grid so that no org record can be
  // changed from here.
  navigator->showOnlyMoves();
  QHBoxLayout* bottom = navigatorRow(navigator);
  addButton(*bottom, "&Ver Organismo", dm.prompter(), [this] { VerOrganismo(); });
  addClose(*bottom, *this);
  layout->addLayout(bottom);
}

// windows_.Org is dereferenced without a check, so the set must already hold the organism window.
void TFConsOrg::VerOrganismo() { showBeside(*windows_.Org); }

}  // namespace orq::requests
