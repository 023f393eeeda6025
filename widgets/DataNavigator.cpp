#include "widgets/DataNavigator.h"

#include "widgets/FieldLink.h"
#include "widgets/Guarded.h"

namespace orq::widgets {

using store::DataSetState;

const NavigatorHints kStandardHints = {"Primer registro",     "Registro anterior",   "Registro siguiente",
                                       "Último registro",     "Agregar un registro", "Eliminar el registro",
                                       "Modificar el registro", "Aceptar",           "Cancelar",
                                       "Refrescar"};

namespace {
const char* const kGlyphs[kNavigatorButtons] = {"|◀", "◀", "▶", "▶|", "+", "−", "▲", "✔", "✖", "↻"};
}

DataNavigator::DataNavigator(store::DataSet& dataSet, Prompter& prompter, QWidget* parent)
    : QWidget(parent), dataSet_(dataSet), prompter_(prompter) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kNavigatorButtons; ++i) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(kGlyphs[i]));
    b->setMinimumWidth(28);
    connect(b, &QToolButton::clicked, this, [this, i] { click(NavigatorButton(i)); });
    layout->addWidget(b);
    buttons_[size_t(i)] = b;
  }
  setHints(kStandardHints);
  dataSet_.addObserver(this);
  updateButtons();
}

DataNavigator::~DataNavigator() { dataSet_.removeObserver(this); }

void DataNavigator::setHints(const NavigatorHints& hints) {
  for (int i = 0; i < kNavigatorButtons; ++i) buttons_[size_t(i)]->setToolTip(hints[size_t(i)]);
}

void DataNavigator::setButtonVisible(NavigatorButton which, bool visible) { button(which)->setVisible(visible); }

void DataNavigator::showOnlyMoves() {
  for (NavigatorButton edits : {NavigatorButton::Insert, NavigatorButton::Delete, NavigatorButton::Edit,
                                NavigatorButton::Post, NavigatorButton::Cancel})
    setButtonVisible(edits, false);
}

void DataNavigator::click(NavigatorButton which) {
  if (!dataSet_.active()) return;
  // What the clerk typed must be a value before anything decides on the save.
  if (which == NavigatorButton::Post && !FieldLink::commitPending(dataSet_)) return;
  if (beforeAction && !beforeAction(which)) return;
  runGuarded(prompter_, [&] {
    switch (which) {
      case NavigatorButton::First: dataSet_.first(); break;
      case NavigatorButton::Prior: dataSet_.prior(); break;
      case NavigatorButton::Next: dataSet_.next(); break;
      case NavigatorButton::Last: dataSet_.last(); break;
      case NavigatorButton::Insert: dataSet_.insert(); break;
      case NavigatorButton::Delete:
        if (confirmDelete.isEmpty() || prompter_.confirm(confirmDelete)) dataSet_.remove();
        break;
      case NavigatorButton::Edit: dataSet_.edit(); break;
      case NavigatorButton::Post: dataSet_.post(); break;
      case NavigatorButton::Cancel: dataSet_.cancel(); break;
      case NavigatorButton::Refresh: dataSet_.refresh(); break;
    }
  });
  updateButtons();
}

void DataNavigator::dataSetChanged(store::DataSet&, store::DataSetChange) { updateButtons(); }

void DataNavigator::updateButtons() {
  const bool active = dataSet_.active();
  const bool browsing = active && dataSet_.state() == DataSetState::Browse;
  const bool editing = active && !browsing;
  const bool empty = !active || dataSet_.isEmpty();
  const bool atFirst = empty || dataSet_.recNo() <= 1;
  const bool atLast = empty || dataSet_.recNo() >= dataSet_.recordCount();
  const bool enabled[kNavigatorButtons] = {browsing && !atFirst, browsing && !atFirst, browsing && !atLast,
                                           browsing && !atLast,  browsing,              browsing && !empty,
                                           browsing && !empty,   editing,               editing,
                                           browsing};
  for (int i = 0; i < kNavigatorButtons; ++i) buttons_[size_t(i)]->setEnabled(enabled[i]);
}

}  // namespace orq::widgets
