/*
 * Chooses the offence of the request being edited. The window installs a filter on the shared tdel
 * table that joins the window's own expression to the rules' description filter. Buscar rebuilds
 * both while filtering is off and then switches it on, so the rows are judged again. done writes
 * the chosen code into ped on acceptance and switches filtering off on any close. The destructor
 * puts back a filter made only of the rules' part.
 */
#include "requests/windows/UBusqDel.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "requests/windows/EnterKey.h"
#include "requests/windows/FormRows.h"
#include "store/FieldValues.h"
#include "widgets/Guarded.h"

namespace orq::requests {
namespace {

struct SearchField {
  const char* caption;
  const char* field;  // the column its condition compares; empty for the description
};
// The entries match fields_ by index. The description has no column because its text goes to the
// rules' tdelFilterText instead of the expression.
const SearchField kFields[] = {{"Código:", "c_tdel"}, {"Ley:", "n_ley"}, {"Art:", "n_art"}, {"Inc:", "n_inc"}, {"Delito:", ""}};

}  // namespace

TFBusqDel::TFBusqDel(store::Tdm& dm, RequestRules& rules, QWidget* parent)
    : FormWindow("Selección del delito", {622, 351}, parent), dm_(dm), rules_(rules), tdel_(*dm.tdel) {
  // The filter expression joins the record rules' description filter.
  tdel_.setFilter([this](store::DataSet& ds) { return expressionMatches(ds) && rules_.tdelFilterRecord(ds); });
  auto* layout = new QVBoxLayout(this);
  auto* criteria = new QGridLayout;
  for (int i = 0; i < 5; ++i) {
    auto* caption = new QLabel(kFields[i].caption);
    auto* text = new QLineEdit;
    text->setObjectName(kFields[i].caption);
    // The filter lets Enter in any of the five boxes run the search.
    text->installEventFilter(this);
    caption->setBuddy(text);
    auto* empty = new QToolButton;
    empty->setText("x");
    empty->setFocusPolicy(Qt::NoFocus);
    connect(empty, &QToolButton::clicked, text, &QLineEdit::clear);
    // The first four boxes sit two to a row: i=0 at row 0, column 0; i=1 at row 0, column 3; i=2
    // at row 1, column 0; i=3 at row 1, column 3. The description (i=4) takes row 2, spans four
    // columns, and has its clear button at column 5.
    const int column = i < 4 ? (i % 2) * 3 : 0;
    const int row = i < 4 ? i / 2 : 2;
    criteria->addWidget(caption, row, column);
    criteria->addWidget(text, row, column + 1, 1, i < 4 ? 1 : 4);
    criteria->addWidget(empty, row, i < 4 ? column + 2 : 5);
    fields_[size_t(i)] = text;
  }
  layout->addLayout(criteria);
  grid_ = new widgets::DataGrid(tdel_,
                                {{"C_TDEL", "Código", 60},
                                 {"N_LEY", "Ley", 80},
                                 {"N_ART", "Art.", 50},
                                 {"N_INC", "Inc.", 40},
                                 {"X_TDEL", "Descripción del delito", 0}},
                                dm.prompter());
  grid_->setReadOnly(true);
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  addButton(*buttons, "&Buscar", dm.prompter(), [this] { Buscar(); });
  addButton(*buttons, "&Aceptar", dm.prompter(), [this] { Aceptar(); });
  addClose(*buttons, *this, "&Cerrar");
  layout->addLayout(buttons);
}

TFBusqDel::~TFBusqDel() {
  tdel_.setFilter([&rules = rules_](store::DataSet& ds) { return rules.tdelFilterRecord(ds); });
}

bool TFBusqDel::expressionMatches(store::DataSet& tdel) const {
  return std::all_of(expression_.begin(), expression_.end(), [&](const Condition& c) {
    // An empty expression matches every row, so only the rules' filter narrows the table.
    return store::valuesMatch(tdel[c.field].value(), c.text, false, false);
  });
}

void TFBusqDel::showEvent(QShowEvent* event) {
  for (QLineEdit* field : fields_) field->clear();
  // Offence types the central office's new set brought since the window last showed.
  if (tdel_.state() == store::DataSetState::Browse) widgets::runGuarded(dm_.prompter(), [&] { tdel_.refresh(); });
  const QVariant offence = (*dm_.ped)["C_TDEL"].value();
  // A request that already has an offence opens with that offence's row current.
  if (!offence.isNull()) widgets::runGuarded(dm_.prompter(), [&] { tdel_.locate({"C_TDEL"}, {offence}); });
  FormWindow::showEvent(event);
}

bool TFBusqDel::eventFilter(QObject* watched, QEvent* event) {
  if (isEnterPress(event) && std::find(fields_.begin(), fields_.end(), watched) != fields_.end())
    widgets::runGuarded(dm_.prompter(), [this] { Buscar(); });
  return FormWindow::eventFilter(watched, event);
}

void TFBusqDel::Buscar() {
  // Filtering stays off while the conditions change and comes back on once they are complete.
  tdel_.setFiltered(false);
  expression_.clear();
  rules_.tdelFilterText.clear();
  for (int i = 0; i < 4; ++i) {
    const QString text = fields_[size_t(i)]->text();
    if (text.trimmed().isEmpty()) continue;
    // The code is lowered and the other values are kept as typed: "AB1" in the code box becomes
    // the condition c_tdel = "ab1".
    expression_.push_back({kFields[i].field, i == 0 ? text.toLower() : text});
  }
  const QString words = fields_[4]->text();
  // Blank description text leaves tdelFilterText cleared, so no description condition applies.
  if (!words.trimmed().isEmpty()) rules_.tdelFilterText = words.toLower();
  tdel_.setFiltered(true);
}

void TFBusqDel::Aceptar() {
  // A row whose C_TDEL_P is 0 is taken as a category heading and refused, as is an empty table.
  if (!tdel_.isEmpty() && tdel_["C_TDEL_P"].asInteger() != 0) return accept();
  dm_.prompter().message("Error: Debe elegir un delito y no una categoría");
}

void TFBusqDel::done(int result) {
  // Only an accepted close writes the code into ped; every close clears the expression and
  // switches filtering off.
  if (result == QDialog::Accepted)
    widgets::runGuarded(dm_.prompter(), [this] { (*dm_.ped)["C_TDEL"].setValue(tdel_["C_TDEL"].value()); });
  expression_.clear();
  widgets::runGuarded(dm_.prompter(), [this] { tdel_.setFiltered(false); });
  FormWindow::done(result);
}

}  // namespace orq::requests
