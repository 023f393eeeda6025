/*
 * Searches one of three tables for requests: by request code, by up to five name parts, or by
 * document number, according to the checked radio button and the open tab. The hits are listed in
 * a read-only grid with a navigator. `Buscar` closes the shared `qConsulta` query, rebuilds its
 * SQL and its bound values, and reopens it through `runQuery`, which reports an engine error
 * instead of throwing. `Tabla` keeps the table of the last search, and `VerPedido` uses it to
 * choose which request window opens for the current row's code.
 */
#include "requests/windows/Uconsulta.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/BusyCursor.h"
#include "base/ConversionMessages.h"
#include "requests/windows/EnterKey.h"
#include "requests/windows/FormRows.h"
#include "requests/windows/TypedText.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "requests/windows/WindowShow.h"
#include "widgets/EscapeCloses.h"
#include "widgets/Guarded.h"

namespace orq::requests {
namespace {

// Indexed like the radio buttons: official requests, personal requests, aliases.
const char* const kTables[] = {"Ped.dbf", "Pedp.dbf", "Sup.dbf"};
// Indexed like `names_`; each entry serves as the field's object name, the column in the condition
// and the bound parameter's name.
const char* const kNameColumns[] = {"x_ape1", "x_ape2", "x_nom1", "x_nom2", "x_nom3"};

}  // namespace

TFConsulta::TFConsulta(store::Tdm& dm, RequestWindows& windows, QWidget* parent)
    : FormWindow("Consulta de Pedidos", {632, 402}, parent), dm_(dm), windows_(windows), query_(*dm.qConsulta) {
  widgets::closeOnEscape(*this);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* choice = new QGroupBox("Pedidos");
  auto* choices = new QVBoxLayout(choice);
  const char* const captions[] = {"Oficiales", "Personales", "Supuestos"};
  for (int i = 0; i < 3; ++i) {
    tables_[size_t(i)] = new QRadioButton(captions[i]);
    choices->addWidget(tables_[size_t(i)]);
  }
  tables_[0]->setChecked(true);
  top->addWidget(choice);
  pages_ = new QTabWidget;
  pages_->setUsesScrollButtons(false);  // every page's caption whole
  pages_->addTab(buildCodePage(), "Por Código de Pedido");
  pages_->addTab(buildNamesPage(), "Por Apellidos y Nombres");
  pages_->addTab(buildDocumentPage(), "Por Número de Documento");
  top->addWidget(pages_, 1);
  auto* search = addButton(*top, "&Buscar", dm.prompter(), [this] { Buscar(); });
  search->setDefault(true);
  top->setAlignment(search, Qt::AlignBottom);
  layout->addLayout(top);

  grid_ = new widgets::DataGrid(query_,
                                {{"C_PED", "Código de Pedido", 110},
                                 {"X_APE1", "Apellido 1", 90},
                                 {"X_APE2", "Apellido 2", 90},
                                 {"X_NOM1", "Nombre 1", 90},
                                 {"X_NOM2", "Nombre 2", 90},
                                 {"X_NOM3", "Nombre 3", 90},
                                 {"C_SEXO", "Sexo", 40},
                                 {"F_NAC", "Fecha de Nacimiento", 140},
                                 {"N_EDAD", "Edad", 45},
                                 {"N_DOC", "Documento", 0}},
                                dm.prompter());
  grid_->setReadOnly(true);
  grid_->setToolTip("Haga doble click para ver el detalle del trámite");
  connect(grid_, &QAbstractItemView::doubleClicked, this,
          [this] { widgets::runGuarded(dm_.prompter(), [this] { VerPedido(); }); });
  layout->addWidget(grid_, 1);

  navigator_ = new widgets::DataNavigator(query_, dm.prompter());
  navigator_->showOnlyMoves();
  navigator_->setHints({"Primer Trámite", "Trámite anterior", "Trámite siguiente", "Último Trámite", "", "", "", "", "",
                        "Actualizar"});
  QHBoxLayout* bottom = navigatorRow(navigator_);
  addButton(*bottom, "&Ver Pedido", dm.prompter(), [this] { VerPedido(); });
  addClose(*bottom, *this);
  layout->addLayout(bottom);
}

QWidget* TFConsulta::buildCodePage() {
  auto* page = new QWidget;
  auto* line = new QHBoxLayout(page);
  code_ = digitsEdit();
  code_->setObjectName("codigo");
  QFont big = code_->font();
  big.setPointSize(16);
  big.setBold(true);
  code_->setFont(big);
  QPalette maroon = code_->palette();
  maroon.setColor(QPalette::Text, QColor(128, 0, 0));
  code_->setPalette(maroon);
  code_->installEventFilter(this);
  line->addWidget(code_, 1);
  return page;
}

QWidget* TFConsulta::buildNamesPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  for (size_t i = 0; i < names_.size(); ++i) {
    names_[i] = capitalsEdit(15);
    names_[i]->setObjectName(kNameColumns[i]);
  }
  addRow(*grid, "Apellidos:", {names_[0], names_[1]});
  addRow(*grid, "Nombres:", {names_[2], names_[3], names_[4]});
  return page;
}

QWidget* TFConsulta::buildDocumentPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  document_ = digitsEdit(8);
  document_->setObjectName("documento");
  addRow(*grid, "Documento:", {document_});
  return page;
}

bool TFConsulta::eventFilter(QObject* watched, QEvent* event) {
  // Enter searches, as the default button does; then the field empties so that the next code
  // can be typed, or read by a scanner, at once.
  if (watched == code_ && isEnterPress(event)) {
    widgets::runGuarded(dm_.prompter(), [this] { Buscar(); });
    code_->clear();
    // Returning true consumes the key press, so it goes no further than this filter.
    return true;
  }
  return FormWindow::eventFilter(watched, event);
}

void TFConsulta::runQuery(const QString& text) {
  // The SQL is stored line by line, split at each newline.
  query_.sql = text.split('\n');
  try {
    query_.open();
  } catch (const std::exception& error) {
    dm_.prompter().report(QString::fromStdString(error.what()));
  }
}

void TFConsulta::Buscar() {
  // The checked radio button picks the table, and `Tabla` keeps it as the table this search used
  // until the next search.
  for (size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i]->isChecked()) Tabla = kTables[i];
  {
    // The busy cursor lasts only for this block, so it is back to normal before any message below.
    BusyCursor busy;
    query_.close();
    // Cleared so that names bound by an earlier name search do not carry over into this one.
    query_.params.clear();
    const QString select = "SELECT * FROM " + Tabla + " WHERE ";
    switch (pages_->currentIndex()) {
      case 0: {
        const QString code = code_->text().trimmed();
        // An empty code runs nothing; the query stays closed and the not-found message follows.
        if (code.isEmpty()) break;
        bool isNumber = false;
        const int value = code.toInt(&isNumber);
        // Text that is not an integer aborts the search with an exception carrying the conversion
        // message, and the query stays closed.
        if (!isNumber) throw std::runtime_error(NotAValidInteger(code).toStdString());
        // Only a positive code is searched; 0 runs nothing. Example: " 0042 " trims and converts
        // to 42, giving `SELECT * FROM Ped.dbf WHERE c_ped=42` when the first table is chosen.
        if (value > 0) runQuery(select + "c_ped=" + QString::number(value));
        break;
      }
      case 1: {
        // Each typed name is a whole-value condition on its column; the values are bound.
        QStringList lines;
        for (size_t i = 0; i < names_.size(); ++i) {
          if (names_[i]->text().isEmpty()) continue;
          // The first condition is led by a space and each later one by AND. Example: surname 1
          // and name 1 typed give ` x_ape1 = :x_ape1` and ` AND x_nom1 = :x_nom1`.
          lines << QString(lines.isEmpty() ? " " : " AND ") + kNameColumns[i] + " = :" + kNameColumns[i];
          query_.params[kNameColumns[i]] = names_[i]->text();
        }
        runQuery(select + "\n" + lines.join("\n"));
        break;
      }
      // Any tab other than the first two is treated as the document tab.
      default: runQuery(select + "n_doc=" + document_->text());
    }
  }
  // A query left closed, whether by an error or by a search that ran nothing, gets the same
  // message as an empty result.
  if (!query_.active() || query_.isEmpty())
    dm_.prompter().message("Disculpe, no se encontraron pedidos\rque cumplan las condiciones");
}

void TFConsulta::VerPedido() {
  if (!query_.active() || query_.isEmpty()) return dm_.prompter().message("No hay pedido para visualizar");
  const QVariant number = query_["C_PED"].value();
  // The choice follows the table of the last search, not the radio button checked now. Personal
  // requests open in the personal window; official requests and aliases both look up `C_PED` in
  // `ped` and open the official window.
  if (Tabla == kTables[1]) {
    if (dm_.pedp->findKey({number})) showModally(*windows_.PedP);
  } else if (dm_.ped->findKey({number})) {
    showModally(*windows_.Ped);
  }
}

}  // namespace orq::requests
