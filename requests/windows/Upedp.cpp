// The personal request window's layout, its display rules, its navigator and the entry of
// the payment-slip code.
#include "requests/windows/Upedp.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include "requests/windows/Controls.h"
#include "requests/windows/EditRulesLink.h"
#include "requests/windows/EnterKey.h"
#include "requests/windows/FormRows.h"
#include "requests/windows/RequestSteps.h"
#include "widgets/Guarded.h"
#include "widgets/NotAvailable.h"

namespace orq::requests {

TFPedP::TFPedP(store::Tdm& dm, RequestRules& rules, RequestWindows& windows, QWidget* parent)
    : FormWindow("Pedido Personal de Antecedentes", {705, 517}, parent),
      dm_(dm),
      rules_(rules),
      windows_(windows),
      pedp_(*dm.pedp),
      images_(dm, *dm.pedp, windows.Imaging, "hp", "dp") {
  procesar_boleta = [this](const QString&) {
    widgets::notAvailable(dm_.prompter(), "Verificación del talón de pago");
    return false;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addWidget(buildRequest());
  layout->addWidget(buildAddress());
  layout->addWidget(buildPerson());
  layout->addWidget(buildButtons());
  fingerprints_.addAction("&Digitalizar Ficha", this, [this] { run(&TFPedP::DigitalizarFicha); });
  fingerprints_.addAction("&LiveScan", this, [this] { run(&TFPedP::LiveScan); });
}

QWidget* TFPedP::buildRequest() {
  const Controls c(pedp_, dm_.prompter());
  auto* group = new QGroupBox("Datos del Pedido");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);
  // The priority and state texts are sought afresh: their tables open after `pedp`.
  const auto bold = [](widgets::DBText* text, const QString& hint = {}) {
    QFont font = text->font();
    font.setBold(true);
    text->setFont(font);
    text->setToolTip(hint);
    return text;
  };
  addRow(*grid, "Pedido:",
         {{bold(c.text("C_PED")), 2}, "Nro.Exp.:", {bold(c.text("N_EXPE"), "Número de Expediente"), 2}, "Prior.:",
          {bold(c.text("C_PRIOR", *dm_.prior, "C_PRIOR", "X_PRIOR"), "Prioridad"), 2}, "Fecha:",
          {bold(c.text("F_PED")), 2}, "Estado:", {bold(c.text("C_EST", *dm_.Est, "C_EST", "X_EST"), "Estado del pedido"), 3}});
  slipCode_ = c.capitals("C_PAGO");
  paymentDate_ = c.date("F_PAGO");
  procedure_ = c.list("C_TRAM", *dm_.tram, "C_TRAM", "X_TRAM");
  addRow(*grid, "Talón de pago:",
         {{slipCode_, 3}, "Fecha de pago:", {paymentDate_, 2}, {c.clear("F_PAGO"), 0}, "Tipo de Trámite.:",
          {procedure_, 3}});
  homeSlipCode_ = c.capitals("C_PAGO_DOMIC");
  homeSlip_ = {addRow(*grid, "Talón de pago domiciliario:", {homeSlipCode_}), homeSlipCode_};
  addRow(*grid, "Observaciones:", {c.capitals("X_OBS")});
  for (QLineEdit* code : {slipCode_, homeSlipCode_}) code->installEventFilter(this);
  return group;
}

QWidget* TFPedP::buildAddress() {
  const Controls c(pedp_, dm_.prompter());
  auto* group = new QGroupBox("Domicilio del Solicitante");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);
  addRow(*grid, "Calle y Número:", {{c.capitals("X_DOM_S"), 3}, "Localidad:", {c.capitals("X_LOC_S"), 2}});
  addRow(*grid, "Provincia:",
         {{c.list("C_PROV_S", *dm_.prov, "C_PROV", "X_PROV"), 3}, {c.clear("C_PROV_S"), 0}, "Código Postal:",
          {c.edit("C_CODPOS_S"), 1}});
  return group;
}

QWidget* TFPedP::buildPerson() {
  const Controls c(pedp_, dm_.prompter());
  auto* group = new QGroupBox("Datos Personales del Solicitante");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(3);
  addRow(*grid, "Apellidos:", {c.capitals("X_APE1"), c.capitals("X_APE2"), "Otros Apellidos:", c.capitals("X_OAPE")});
  addRow(*grid, "Nombres:", {c.capitals("X_NOM1"), c.capitals("X_NOM2"), c.capitals("X_NOM3")});
  addRow(*grid, "Sexo:",
         {{c.list("C_SEXO", *dm_.sexo, "C_SEXO", "X_SEXO"), 2}, {c.clear("C_SEXO"), 0}, "Nacionalidad:",
          {c.list("C_NAC", *dm_.nac, "C_NAC", "X_NAC"), 3}, {c.clear("C_NAC"), 0}, "Fecha de Nacimiento:",
          {c.date("F_NAC"), 2}});

  auto* document = new QGroupBox("Documento");
  auto* documentRows = new QGridLayout(document);
  addRow(*documentRows, "Doc. Tipo:",
         {{c.list("C_TDOC", *dm_.tdoc, "C_TDOC", "X_TDOC"), 3}, {c.clear("C_TDOC"), 0}, "Prefijo:",
          {c.capitals("C_PREFIJO"), 1}, "Número:", {c.edit("N_DOC", {.maxLength = 8, .digitsOnly = true}), 2},
          "Sufijo:", {c.capitals("C_SUFIJO"), 1}, "Expedido por:", {c.list("C_EXPP", *dm_.expp, "C_EXPP", "X_EXPP"), 3},
          {c.clear("C_EXPP"), 0}});
  grid->addWidget(document, grid->rowCount(), 0, 1, 2);

  addRow(*grid, "Nombres Padre:", {c.capitals("X_NOMPADR1"), c.capitals("X_NOMPADR2"), c.capitals("X_NOMPADR3")});
  addRow(*grid, "Apellidos Madre:",
         {c.capitals("X_APEMADR1"), c.capitals("X_APEMADR2"), "Nombres Madre:", c.capitals("X_NOMMADR1"),
          c.capitals("X_NOMMADR2"), c.capitals("X_NOMMADR3")});

  auto* last = new QHBoxLayout;
  last->setSpacing(8);  // the window's close rows would make the three buttons touch
  art51_ = c.check("Excepción art. 51", "M_EXCART51");
  last->addWidget(art51_);
  last->addStretch(1);
  Prompter& prompter = dm_.prompter();
  pelvar_ = addButton(*last, "Estado &Pelvar", prompter, [this] { EstadoPelvar(); });
  addButton(*last, "Com&probante", prompter, [this] { Comprobante(); });
  addButton(*last, "&Regenerar", prompter, [this] { Regenerar(); });
  grid->addLayout(last, grid->rowCount(), 0, 1, 2);
  return group;
}

QWidget* TFPedP::buildButtons() {
  auto* panel = new QWidget;
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* line = new QHBoxLayout(panel);
  line->setContentsMargins(0, 0, 0, 0);
  navigator_ = new widgets::DataNavigator(pedp_, dm_.prompter());
  navigator_->confirmDelete.clear();  // the record rules ask
  followEditRules(*navigator_, dm_, personalRequestAction);
  const auto rule = navigator_->beforeAction;
  navigator_->beforeAction = [this, rule](widgets::NavigatorButton button) {
    if (button == widgets::NavigatorButton::Insert) procedure_->setEnabled(true);
    return rule(button);
  };
  line->addWidget(navigator_);
  prints_ = new PrintsLine(dm_, pedp_, "hp", "zp");
  line->addWidget(prints_);
  line->addStretch(1);
  Prompter& prompter = dm_.prompter();
  fingerprintButton_ = addButton(*line, "&Impresiones Dactilares", prompter, [this] { ImpresionesDactilares(); });
  addButton(*line, "&Documento", prompter, [this] { Documento(); });
  addButton(*line, "&Enviar", prompter, [this] { Enviar(); });
  addButton(*line, "&Contestación", prompter, [this] { Contestacion(); });
  addButton(*line, "&Buscar", prompter, [this] { Buscar(); });
  addClose(*line, *this);
  return panel;
}

void TFPedP::run(void (TFPedP::*action)()) { widgets::runGuarded(dm_.prompter(), [&] { (this->*action)(); }); }

void TFPedP::showEvent(QShowEvent* event) {
  const bool branch = dm_.GetAmb("m_es_suc") == "S";
  pelvar_->setVisible(branch);
  art51_->setVisible(branch);
  for (QWidget* w : homeSlip_) w->setVisible(dm_.GetAmb("m_domic") == "S");
  FormWindow::showEvent(event);
}

bool TFPedP::UnsavedRequestSettled() { return unsavedRequestSettled(dm_, pedp_, *navigator_); }

void TFPedP::closeEvent(QCloseEvent* event) {
  if (!UnsavedRequestSettled()) return event->ignore();
  FormWindow::closeEvent(event);
}

namespace {

// A message box or a pop-up taking the focus, and giving it back, is no leaving or entering.
bool isWindowFocusReason(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

bool TFPedP::eventFilter(QObject* watched, QEvent* event) {
  if (watched != slipCode_ && watched != homeSlipCode_) return FormWindow::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn && !isWindowFocusReason(static_cast<QFocusEvent*>(event)->reason()))
    slipCodeHandled_ = slipCode_->text();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
      // After the edit's own handling, which would place the cursor.
      QTimer::singleShot(0, slipCode_, &QLineEdit::selectAll);
      break;
    case QEvent::KeyPress:
      procedure_->setEnabled(true);
      if (isEnterPress(event)) run(&TFPedP::slipCodeEntered);
      break;
    case QEvent::FocusOut: {
      // Leaving without a change asks no service again.
      if (!isWindowFocusReason(static_cast<QFocusEvent*>(event)->reason()) &&
          !slipCode_->text().trimmed().isEmpty() && slipCode_->text() != slipCodeHandled_)
        run(&TFPedP::slipCodeEntered);
      break;
    }
    default: break;
  }
  return FormWindow::eventFilter(watched, event);
}

void TFPedP::slipCodeEntered() {
  // Only a request being edited takes a slip, and editing starts from the navigator, whose
  // edit rules run first (a request the central office holds becomes a correction).
  const store::DataSetState state = pedp_.state();
  if (enteringSlip_ || (state != store::DataSetState::Edit && state != store::DataSetState::Insert)) return;
  enteringSlip_ = true;
  const auto done = qScopeGuard([this] { enteringSlip_ = false; });
  const QString code = slipCode_->text();
  slipCodeHandled_ = code;
  if (code.trimmed().size() == 11) {
    if (!procesar_boleta(code)) {
      slipCode_->selectAll();
      slipCode_->setFocus();
      return;
    }
    procedure_->setEnabled(false);  // the kind now comes from the slip
  }
  if (pedp_["C_TRAM"].asString() != "6" && pedp_["F_PAGO"].isNull()) paymentDate_->setFocus();
}

}  // namespace orq::requests
