// The official request window's layout, its display rules and its navigator.
#include "requests/windows/Uped.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "requests/windows/Controls.h"
#include "requests/windows/EditRulesLink.h"
#include "requests/windows/FormRows.h"
#include "requests/windows/RequestSteps.h"
#include "widgets/EmptyListHint.h"
#include "widgets/Guarded.h"

namespace orq::requests {

// `ped_` is the data module's `ped`, which every control below is bound to; `images_` works on
// that same data set.
TFped::TFped(store::Tdm& dm, RequestWindows& windows, QWidget* parent)
    : FormWindow("Pedido Oficial de Antecedentes", {700, 491}, parent),
      dm_(dm),
      windows_(windows),
      ped_(*dm.ped),
      images_(dm, *dm.ped, windows.Imaging, "h", "d") {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addWidget(buildHeader());
  layout->addWidget(buildBody());
  layout->addWidget(buildPerson());
  layout->addWidget(buildButtons());
  // Both menu entries go through `run`, so a failure is handed to the prompter instead of escaping
  // the slot.
  fingerprints_.addAction("&Digitalizar Ficha", this, [this] { run(&TFped::DigitalizarFicha); });
  fingerprints_.addAction("&LiveScan", this, [this] { run(&TFped::LiveScan); });
  // Only the starting state is set here: the button works while `ped` is not browsing, and later
  // changes arrive through `setOffenceButtonEnabled`.
  setOffenceButtonEnabled(ped_.state() != store::DataSetState::Browse);
}

QWidget* TFped::buildHeader() {
  const Controls c(ped_, dm_.prompter());
  auto* header = new QWidget;
  header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(new QLabel("Código de Pedido:"));
  widgets::DBText* number = c.text("C_PED");
  QFont bold = number->font();
  bold.setBold(true);
  number->setFont(bold);
  line->addWidget(number, 2);
  for (auto [caption, field] : {std::pair{"Enviado", "M_ENVIADO"}, std::pair{"Contestado", "M_CONTESTA"}}) {
    widgets::DBCheckBox* flag = c.check(caption, field);
    // Sent and answered are shown but made read-only, so the clerk cannot change them in this
    // window.
    flag->setReadOnly(true);
    line->addWidget(flag);
  }
  line->addWidget(new QLabel("Fecha:"));
  line->addWidget(c.text("F_PED"), 2);
  line->addWidget(new QLabel("Estado:"));
  // Shows the state's name from `Est` for the code held in `C_EST`.
  line->addWidget(c.text("C_EST", *dm_.Est, "C_EST", "X_EST"), 3);
  return header;
}

QWidget* TFped::buildBody() {
  const Controls c(ped_, dm_.prompter());
  auto* group = new QGroupBox("Organismo Requirente");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);
  auto* noBodies = new widgets::EmptyListHint(
      *dm_.org, "No hay organismos: agréguelos en la ventana \"Organismos\" (menú Archivo).", *group);
  addRow(*grid, "Fuero, Competencia y Nro:", {{c.list("C_ORG", *dm_.org, "C_ORG", "X_ORG"), 3}, {noBodies, 2}});
  addRow(*grid, "Secretaria:", {{c.capitals("X_SEC"), 2}, "Calle y Nro:", {c.edit("X_DOM"), 3}});
  addRow(*grid, "Localidad:",
         {{c.capitals("X_LOC"), 3}, "Provincia:", {c.list("C_PROV", *dm_.prov, "C_PROV", "X_PROV"), 3},
          {c.clear("C_PROV"), 0}, "Código Postal:", {c.edit("C_CODPOS"), 1}});

  offenceCode_ = c.edit("C_TDEL");
  // Watched so that leaving the field drops a code that matches no offence; see `eventFilter`.
  offenceCode_->installEventFilter(this);
  widgets::DBText* description = c.text("C_TDEL", *dm_.tdel, "C_TDEL", "X_TDEL");
  // Clicking the offence description opens the selection, just as the "..." button does.
  connect(description, &widgets::DBText::clicked, this, [this] { run(&TFped::SeleccionarDelito); });
  offence_ = new QToolButton;
  offence_->setText("...");
  offence_->setToolTip("Selección del delito");
  connect(offence_, &QToolButton::clicked, this, [this] { run(&TFped::SeleccionarDelito); });
  addRow(*grid, "Delito:", {{offenceCode_, 1}, {description, 8}, {offence_, 0}});
  addRow(*grid, "Observ.:", {c.capitals("X_DELITO")});

  widgets::DBLookupCombo* character = c.list("C_CARPED", *dm_.carped, "C_CARPED", "X_CARPED");
  auto* characterCaption = new QLabel("Carácter:");
  characterCaption->setBuddy(character);
  addRow(*grid, "Causa Nro:",
         {{c.capitals("N_CAUSA"), 2}, "Prioridad:", {c.list("C_PRIOR", *dm_.prior, "C_PRIOR", "X_PRIOR"), 2},
          {c.clear("C_PRIOR"), 0}, {characterCaption, 0}, {character, 2}});
  // Kept together so that `showEvent` can show or hide both parts of the character row by
  // `Nominative`.
  character_ = {characterCaption, character};
  return group;
}

QWidget* TFped::buildPerson() {
  const Controls c(ped_, dm_.prompter());
  auto* group = new QGroupBox("Datos del Causante");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);
  addRow(*grid, "Apellidos:",
         {c.capitals("X_APE1"), c.capitals("X_APE2"), "Nombres:", c.capitals("X_NOM1"), c.capitals("X_NOM2"),
          c.capitals("X_NOM3")});
  auto* nationality = new QLabel("Nac.:");
  nationality->setToolTip("Nacionalidad:");
  widgets::DBLookupCombo* nationalities = c.list("C_NAC", *dm_.nac, "C_NAC", "X_NAC");
  nationality->setBuddy(nationalities);
  addRow(*grid, "Sexo:",
         {{c.list("C_SEXO", *dm_.sexo, "C_SEXO", "X_SEXO"), 2}, {c.clear("C_SEXO"), 0}, {nationality, 0},
          {nationalities, 4}, {c.clear("C_NAC"), 0}, "Fecha de Nacimiento:", {c.date("F_NAC"), 2}, "Edad presunta:",
          {c.edit("N_EDAD"), 1}});
  addRow(*grid, "Tipo Doc.:",
         {{c.list("C_TDOC", *dm_.tdoc, "C_TDOC", "X_TDOC"), 3}, {c.clear("C_TDOC"), 0}, "Prefijo:",
          {c.capitals("C_PREFIJO"), 1}, "Número:", {c.edit("N_DOC", {.maxLength = 8, .digitsOnly = true}), 2},
          "Sufijo:", {c.capitals("C_SUFIJO"), 1}, "Exped. por:", {c.list("C_PROVCI", *dm_.prov, "C_PROV", "X_PROV"), 3},
          {c.clear("C_PROVCI"), 0}});
  addRow(*grid, "Nombres Padre:", {c.capitals("X_NOMPADR1"), c.capitals("X_NOMPADR2"), c.capitals("X_NOMPADR3")});
  addRow(*grid, "Apellidos Madre:",
         {c.capitals("X_APEMADR1"), c.capitals("X_APEMADR2"), "Nombres Madre:", c.capitals("X_NOMMADR1"),
          c.capitals("X_NOMMADR2"), c.capitals("X_NOMMADR3")});

  auto* flags = new QHBoxLayout;
  // Caption, field and tooltip for each box; an empty tooltip leaves the box with none.
  const std::tuple<const char*, const char*, const char*> boxes[] = {
      {"Excep.Art.51", "M_EXCART51", "Excepción Art. 51"},
      {"Especial", "M_ESPECIAL", ""},
      {"Fich.tomada en Veltr.", "M_TOMA_KVT", "Ficha tomada en Veltrana"},
      {"Menor de 16", "M_MENOR", ""}};
  for (const auto& [caption, field, hint] : boxes) {
    widgets::DBCheckBox* box = c.check(caption, field);
    box->setToolTip(hint);
    flags->addWidget(box);
    // The box is found by the object name the control set assigns to it, and is kept so
    // `showEvent` can show or hide it.
    if (box->objectName() == "M_EXCART51") art51_ = box;
  }
  flags->addStretch(1);
  auto* file = new QFrame;
  file->setFrameShape(QFrame::StyledPanel);
  auto* fileLine = new QHBoxLayout(file);
  fileLine->setContentsMargins(6, 2, 6, 2);
  fileLine->addWidget(new QLabel("Expediente:"));
  fileLine->addWidget(c.text("N_EXPE"), 1);
  flags->addWidget(file, 1);
  pelvar_ = addButton(*flags, "Estado &Pelvar", dm_.prompter(), [this] { EstadoPelvar(); });
  // The flags row is added as a new row below the others and spans both grid columns.
  grid->addLayout(flags, grid->rowCount(), 0, 1, 2);
  return group;
}

QWidget* TFped::buildButtons() {
  auto* panel = new QWidget;
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(0, 0, 0, 0);
  navigator_ = new widgets::DataNavigator(ped_, dm_.prompter());
  navigator_->confirmDelete.clear();  // the record rules ask
  // The navigator's editing goes through the edit rules for `officialRequestAction`.
  followEditRules(*navigator_, dm_, officialRequestAction);
  QHBoxLayout* navigation = navigatorRow(navigator_);
  prints_ = new PrintsLine(dm_, ped_, "h", "z");
  navigation->addWidget(prints_);
  rows->addLayout(navigation);
  auto* buttons = new QHBoxLayout;
  Prompter& prompter = dm_.prompter();
  // Kept for `ImpDactilares`, which passes it together with the fingerprint menu.
  fingerprintButton_ = addButton(*buttons, "&Imp.Dactilares", prompter, [this] { ImpDactilares(); }, "Impresiones Dactilares");
  addButton(*buttons, "Documentación", prompter, [this] { Documentacion(); });
  addButton(*buttons, "&Enviar", prompter, [this] { Enviar(); });
  addButton(*buttons, "&Contestación", prompter, [this] { Contestacion(); });
  addButton(*buttons, "Supuestos", prompter, [this] { Supuestos(); });
  addButton(*buttons, "&Buscar", prompter, [this] { Buscar(); });
  addButton(*buttons, "&Oficio", prompter, [this] { Oficio(); });
  addClose(*buttons, *this);
  rows->addLayout(buttons);
  return panel;
}

// Calls the given member action inside the guard, so an action started from a menu, a click or a
// focus change reports its failure instead of letting it propagate.
void TFped::run(void (TFped::*action)()) { widgets::runGuarded(dm_.prompter(), [&] { (this->*action)(); }); }

void TFped::showEvent(QShowEvent* event) {
  // Worked out on each showing, so a change of `Nominative` or of the environment's `m_es_suc`
  // takes effect the next time the window opens. The Art. 51 box is visible only when `m_es_suc`
  // is "S".
  for (QWidget* w : character_) w->setVisible(dm_.Nominative);
  art51_->setVisible(dm_.GetAmb("m_es_suc") == "S");
  FormWindow::showEvent(event);
}

bool TFped::UnsavedRequestSettled() { return unsavedRequestSettled(dm_, ped_, *navigator_); }

void TFped::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the clerk chooses to stay with the unsaved
  // request.
  if (!UnsavedRequestSettled()) return event->ignore();
  FormWindow::closeEvent(event);
}

bool TFped::eventFilter(QObject* watched, QEvent* event) {
  // The check runs on focus loss, but the event still goes on to the base filter, so focus moves
  // as usual.
  if (watched == offenceCode_ && event->type() == QEvent::FocusOut) run(&TFped::dropUnknownOffence);
  return FormWindow::eventFilter(watched, event);
}

void TFped::dropUnknownOffence() {
  store::DataField& code = ped_["C_TDEL"];
  // Nothing is checked while browsing or when the code is empty.
  if (ped_.state() == store::DataSetState::Browse || code.isNull()) return;
  // A code that finds no row in `tdel` is cleared, so a mistyped offence code is not kept once the
  // field is left.
  if (dm_.tdel->lookup("C_TDEL", code.value(), "C_TDEL").isNull()) code.clear();
}

}  // namespace orq::requests
