/*
 * Lists official requests, either all of them through `CpedT` or filtered by their sent and
 * answered flags through `Cped`, with one grid page per data set in a stacked widget. `shown_`
 * names the data set in use: `Mostrar` switches it, binds the filter values, sets the report
 * title, turns to the matching page and reopens it. `Refrescar`, `VerPedido`, `Grid` and
 * `Imprimir` all work on whatever `shown_` holds.
 */
#include "requests/windows/UConsPed.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QVBoxLayout>

#include "reports/PrintToFile.h"
#include "requests/windows/FormRows.h"
#include "requests/windows/Uped.h"
#include "requests/windows/WindowShow.h"
#include "widgets/DataNavigator.h"
#include "widgets/EscapeCloses.h"
#include "widgets/GridPrinter.h"
#include "widgets/Guarded.h"

namespace orq::requests {
namespace {

// One radio choice: its caption, the text `Mostrar` appends to the report title, and the values
// bound to `m_enviado` and `m_contesta` for every choice after the first.
struct ListChoice {
  const char* caption;
  const char* titleSuffix;
  bool sent, answered;  // the flags `Cped` asks for (not for "&Todos")
};
// The index is both the radio button's index and `Mostrar`'s argument; index 0 alone reads
// `CpedT`, so its two flags are never bound.
const ListChoice kChoices[] = {{"&Todos", "", false, false},
                               {"&Sin Enviar", " sin Enviar", false, false},
                               {"&Enviados sin Contestar", " Enviados sin Contestar", true, false},
                               {"&Contestados", " Contestados", true, true}};

}  // namespace

// `shown_` starts at `CpedT`, matching the first radio button checked below and stack page 0.
TFConsPed::TFConsPed(store::Tdm& dm, RequestWindows& windows, QWidget* parent)
    : FormWindow("Consulta de Pedidos Oficiales", {620, 400}, parent), dm_(dm), windows_(windows), shown_(dm.CpedT.get()) {
  widgets::closeOnEscape(*this);
  choosePrinter = [this]() -> std::unique_ptr<QPrinter> {
    auto printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(printer.get(), this);
    reports::printToFileInDocuments(dialog, Titulo);
    // An accepted dialog hands its printer out; a cancelled one yields null, which `Imprimir`
    // treats as the clerk stopping.
    return widgets::Modal::show(dialog) == QDialog::Accepted ? std::move(printer) : nullptr;
  };
  auto* layout = new QVBoxLayout(this);
  lists_ = new QStackedWidget;
  // Page order is fixed: page 0 is over `CpedT` and page 1 over `Cped`, and `Grid` and `Mostrar`
  // both rely on it.
  lists_->addWidget(buildList(*dm.CpedT));
  lists_->addWidget(buildList(*dm.Cped));
  layout->addWidget(lists_, 1);

  auto* bottom = new QHBoxLayout;
  auto* choice = new QGroupBox("Mostrar Pedidos:");
  auto* choices = new QHBoxLayout(choice);
  for (int i = 0; i < 4; ++i) {
    choices_[size_t(i)] = new QRadioButton(kChoices[i].caption);
    choices->addWidget(choices_[size_t(i)]);
    connect(choices_[size_t(i)], &QRadioButton::clicked, this,
            [this, i] { widgets::runGuarded(dm_.prompter(), [&] { Mostrar(i); }); });
  }
  choices_[0]->setChecked(true);
  bottom->addWidget(choice, 1);
  auto* buttons = new QHBoxLayout;
  addButton(*buttons, "&Refrescar", dm.prompter(), [this] { Refrescar(); });
  addButton(*buttons, "&Ver Pedido", dm.prompter(), [this] { VerPedido(); });
  addButton(*buttons, "Imprimir", dm.prompter(), [this] { Imprimir(); });
  addClose(*buttons, *this);
  bottom->addLayout(buttons);
  bottom->setAlignment(buttons, Qt::AlignBottom);
  layout->addLayout(bottom);
}

QWidget* TFConsPed::buildList(store::QueryDataSet& list) {
  auto* page = new QWidget;
  auto* rows = new QVBoxLayout(page);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* grid = new widgets::DataGrid(list,
                                     {{"c_ped", "Código", 70},
                                      {"f_ped", "Fech.Ped.", 85},
                                      {"n_expe", "Exp. Nro.", 75},
                                      {"x_ape1", "Apellido", 120},
                                      {"x_nom1", "Nombre", 120},
                                      {"f_con", "Fech.Con.", 85},
                                      {"x_org", "Organismo", 0}},
                                     dm_.prompter());
  grid->setReadOnly(true);
  connect(grid, &QAbstractItemView::doubleClicked, this,
          [this] { widgets::runGuarded(dm_.prompter(), [this] { VerPedido(); }); });
  rows->addWidget(grid, 1);
  auto* navigator = new widgets::DataNavigator(list, dm_.prompter());
  navigator->showOnlyMoves();
  navigator->setButtonVisible(widgets::NavigatorButton::Refresh, false);  // "&Refrescar" reopens the list
  rows->addWidget(navigator, 0, Qt::AlignLeft);
  return page;
}

widgets::DataGrid& TFConsPed::Grid() const {
  // Picks page 0 when `shown_` is `CpedT` and page 1 otherwise, then returns the first `DataGrid`
  // found inside that page.
  return *lists_->widget(shown_ == dm_.CpedT.get() ? 0 : 1)->findChild<widgets::DataGrid*>();
}

void TFConsPed::showEvent(QShowEvent* event) {
  // The list is reopened each time the window is shown, so it reflects records changed while it
  // was hidden.
  widgets::runGuarded(dm_.prompter(), [this] { Refrescar(); });
  FormWindow::showEvent(event);
}

void TFConsPed::Mostrar(int choice) {
  const ListChoice& chosen = kChoices[choice];
  // Checking the button here keeps the radio group in step when `Mostrar` is called from code.
  // Example: choice 2 sets the title to "Informe de Pedidos Enviados sin Contestar", binds
  // `m_enviado` true and `m_contesta` false, and shows page 1.
  choices_[size_t(choice)]->setChecked(true);
  Titulo = QString("Informe de Pedidos") + chosen.titleSuffix;
  shown_ = choice == 0 ? dm_.CpedT.get() : dm_.Cped.get();
  if (choice > 0) {
    dm_.Cped->params["m_enviado"] = chosen.sent;
    dm_.Cped->params["m_contesta"] = chosen.answered;
  }
  lists_->setCurrentIndex(choice == 0 ? 0 : 1);
  Refrescar();
}

void TFConsPed::Refrescar() {
  // Closing before opening makes the query run again with the parameters bound at that moment.
  shown_->close();
  shown_->open();
}

void TFConsPed::VerPedido() {
  if (!shown_->active() || shown_->isEmpty()) return;
  // The row's `c_ped` is looked up in `ped`; the request window opens only when that key is found.
  if (dm_.ped->findKey({(*shown_)["c_ped"].value()})) showBeside(*windows_.Ped);
}

void TFConsPed::Imprimir() {
  const std::unique_ptr<QPrinter> printer = choosePrinter();
  if (!printer) return;
  widgets::GridPrintout printout;
  // Example: with `x_reg` "Norte" and choice 3, the title reads "ORQ - Regional Norte - Informe de
  // Pedidos Contestados".
  printout.title = QString("ORQ - Regional %1 - %2").arg(dm_.GetAmb("x_reg"), Titulo);
  widgets::printGrid(*printer, *Grid().model(), printout);
}

}  // namespace orq::requests
