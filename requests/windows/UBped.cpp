/*
 * The window offers three criteria, each a radio button with its own box, and only the checked
 * criterion's box can be typed in. Buscar locates in Tabla, which the opener must set beforehand.
 * A hit accepts the window and leaves Tabla standing on the found record; a miss shows a message
 * and keeps the window open.
 */
#include "requests/windows/UBped.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "requests/windows/FormRows.h"
#include "requests/windows/TypedText.h"
#include "widgets/Guarded.h"

namespace orq::requests {

TFbped::TFbped(store::Tdm& dm, QWidget* parent) : FormWindow("Buscar Pedido", {272, 152}, parent), dm_(dm) {
  keepOpeningSize();
  auto* layout = new QVBoxLayout(this);
  auto* criteria = new QGroupBox(" Criterio de Búsqueda ");
  auto* grid = new QGridLayout(criteria);
  byCode_ = new QRadioButton("Código de Pedido");
  byCase_ = new QRadioButton("Número de Causa");
  bySurname_ = new QRadioButton("Apellido");
  code_ = digitsEdit();
  code_->setObjectName("codigo");
  caseNumber_ = capitalsEdit(15);
  caseNumber_->setObjectName("causa");
  surname_ = capitalsEdit(15);
  surname_->setObjectName("apellido");
  int row = 0;
  for (auto [choice, field] : {std::pair{byCode_, code_}, std::pair{byCase_, caseNumber_}, std::pair{bySurname_, surname_}}) {
    grid->addWidget(choice, row, 0);
    grid->addWidget(field, row++, 1);
    // toggled fires for the button being unchecked as well as for the one being checked, and
    // either way the enabled boxes are recomputed from all three buttons.
    connect(choice, &QRadioButton::toggled, this, &TFbped::chooseCriterion);
  }
  layout->addWidget(criteria);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Enter in any of the boxes searches.
  addButton(*buttons, "&Buscar", dm.prompter(), [this] { Buscar(); })->setDefault(true);
  addClose(*buttons, *this, "&Cerrar");
  layout->addLayout(buttons);
  byCode_->setChecked(true);
  chooseCriterion();
}

void TFbped::chooseCriterion() {
  code_->setEnabled(byCode_->isChecked());
  caseNumber_->setEnabled(byCase_->isChecked());
  surname_->setEnabled(bySurname_->isChecked());
}

void TFbped::Buscar() {
  // With no table set by the opener, searching does nothing.
  if (!Tabla) return;
  const store::LocateOptions anyCase{.caseInsensitive = true};
  bool found = false;
  // toLongLong gives 0 for empty or non-numeric text, so an empty code box searches for code 0.
  if (byCode_->isChecked()) found = Tabla->locate({"C_PED"}, {code_->text().toLongLong()});
  else if (byCase_->isChecked()) found = Tabla != dm_.pedp.get() && Tabla->locate({"N_CAUSA"}, {caseNumber_->text()}, anyCase);
  else found = Tabla->locate({"X_APE1"}, {surname_->text()}, anyCase);
  if (found) accept();
  else dm_.prompter().message("Lo siento, no se ha encontrado el pedido");
}

}  // namespace orq::requests
