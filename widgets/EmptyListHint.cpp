#include "widgets/EmptyListHint.h"

namespace orq::widgets {

EmptyListHint::EmptyListHint(store::DataSet& list, const QString& text, QWidget& parent)
    : QLabel(text, &parent), list_(list) {
  setObjectName("EmptyListHint");
  setWordWrap(true);
  list_.addObserver(this);
  follow();
}

EmptyListHint::~EmptyListHint() { list_.removeObserver(this); }

// Any change may be a reread that found rows (a list that dropped down after another
// workstation added one moves through its new rows).
void EmptyListHint::dataSetChanged(store::DataSet&, store::DataSetChange) { follow(); }

void EmptyListHint::follow() { setVisible(list_.active() && list_.isEmpty()); }

}  // namespace orq::widgets
