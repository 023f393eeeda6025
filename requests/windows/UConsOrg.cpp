#include "requests/windows/UConsOrg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "requests/windows/Uorg.h"
#include "requests/windows/WindowShow.h"
#include "widgets/DataNavigator.h"

namespace orq::requests {

TFConsOrg::TFConsOrg(store::Tdm& dm, RequestWindows& windows, QWidget* parent)
    : FormWindow("ORQ - Consulta de Organismos", {620, 400}, parent), windows_(windows) {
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
  connect(grid_, &QAbstractItemView::doubleClicked, this, &TFConsOrg::VerOrganismo);
  layout->addWidget(grid_, 1);
  auto* bottom = new QHBoxLayout;
  auto* navigator = new widgets::DataNavigator(*dm.org, dm.prompter());
  using widgets::NavigatorButton;
  for (NavigatorButton hidden : {NavigatorButton::Insert, NavigatorButton::Delete, NavigatorButton::Edit,
                                 NavigatorButton::Post, NavigatorButton::Cancel})
    navigator->setButtonVisible(hidden, false);
  bottom->addWidget(navigator);
  bottom->addStretch(1);
  auto* view = new QPushButton("&Ver Organismo");
  connect(view, &QPushButton::clicked, this, &TFConsOrg::VerOrganismo);
  auto* leave = new QPushButton("&Salir");
  connect(leave, &QPushButton::clicked, this, &QWidget::close);
  bottom->addWidget(view);
  bottom->addWidget(leave);
  layout->addLayout(bottom);
}

void TFConsOrg::VerOrganismo() { showBeside(*windows_.Org); }

}  // namespace orq::requests
