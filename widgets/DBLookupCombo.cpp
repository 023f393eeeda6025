#include "widgets/DBLookupCombo.h"

#include <algorithm>

#include "store/FieldValues.h"

namespace orq::widgets {
namespace {

// A choice shows whole up to this many characters ("DOCUMENTO DE IDENTIDAD"); longer ones
// (offence descriptions) would make the window wider than an office's screen.
constexpr int kWidestChoice = 24;

// The stamp of a table that cannot be read now is none: the list then stays as it is.
std::optional<store::TableStamp> stampOf(store::DataSet& rows) {
  try {
    return store::tableStamp(rows);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

DBLookupCombo::DBLookupCombo(store::DataSet& dataSet, const QString& fieldName, LookupList list, Prompter& prompter,
                             QWidget* parent)
    : QComboBox(parent), FieldLink(dataSet, fieldName, prompter), list_(std::move(list)) {
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list_.dataSet.addObserver(&watch_);
  connect(this, &QComboBox::activated, this, &DBLookupCombo::chosen);
  reload();
}

DBLookupCombo::~DBLookupCombo() { list_.dataSet.removeObserver(&watch_); }

void DBLookupCombo::ListWatch::dataSetChanged(store::DataSet&, store::DataSetChange change) {
  // Moving through the list changes nothing shown; new, changed or removed rows do.
  if (change == store::DataSetChange::Rows || change == store::DataSetChange::State) combo_.reload();
}

void DBLookupCombo::reload() {
  filling_ = true;
  clear();
  store::DataSet& rows = list_.dataSet;
  const store::DataField* key = rows.active() ? rows.findField(list_.keyField) : nullptr;
  const store::DataField* text = rows.active() ? rows.findField(list_.displayField) : nullptr;
  if (key && text)
    for (int i = 0; i < rows.recordCount(); ++i) {
      try {
        addItem(store::displayText(text->kind(), rows.valueAt(i, *text)), rows.valueAt(i, *key));
      } catch (const std::exception&) {
        // A row another program wrote in a form its columns cannot hold is no choice.
      }
    }
  filling_ = false;
  int longest = 8;
  for (int i = 0; i < count(); ++i) longest = std::max(longest, int(itemText(i).size()));
  setMinimumContentsLength(std::min(longest, kWidestChoice));
  refresh();
}

void DBLookupCombo::showPopup() {
  // Rows another workstation wrote since the data set was last reread here; a list whose
  // rows are being edited is left to its own window.
  store::DataSet& rows = list_.dataSet;
  if (rows.state() == store::DataSetState::Browse) {
    const auto now = stampOf(rows);
    if (now && now != rereadAt_) {
      try {
        rows.refresh();
        rereadAt_ = now;
      } catch (const std::exception&) {
        // The table cannot be read now: the choices stay as they were.
      }
      reload();
    }
  }
  QComboBox::showPopup();
}

void DBLookupCombo::refresh() {
  if (filling_) return;
  const store::DataField* f = field();
  const QVariant key = f ? f->value() : QVariant();
  int shown = -1;
  if (!key.isNull())
    for (int i = 0; i < count() && shown < 0; ++i)
      if (store::valuesMatch(itemData(i), key, false, false)) shown = i;
  setCurrentIndex(shown);
  setInteractive(*this, editing());
}

void DBLookupCombo::chosen(int index) {
  if (index >= 0) write(itemData(index));
}

}  // namespace orq::widgets
