// Field links: the registry of the links of each data set, editing state, guarded writes.
#include "widgets/FieldLink.h"

#include <algorithm>
#include <vector>

#include "widgets/Guarded.h"

namespace orq::widgets {
namespace {

std::vector<FieldLink*>& links() {
  static std::vector<FieldLink*> all;
  return all;
}

}  // namespace

FieldLink::FieldLink(store::DataSet& dataSet, QString fieldName, Prompter& prompter)
    : dataSet_(dataSet), fieldName_(std::move(fieldName)), prompter_(prompter) {
  dataSet_.addObserver(this);
  links().push_back(this);
}

FieldLink::~FieldLink() {
  std::erase(links(), this);
  dataSet_.removeObserver(this);
}

store::DataField* FieldLink::field() const { return dataSet_.active() ? dataSet_.findField(fieldName_) : nullptr; }

bool FieldLink::editing() const {
  const store::DataField* f = field();
  const auto state = dataSet_.state();
  return f && !f->readOnly && f->role() == store::FieldRole::Data &&
         (state == store::DataSetState::Edit || state == store::DataSetState::Insert);
}

bool FieldLink::commitPending(store::DataSet& dataSet) {
  const std::vector<FieldLink*> all = links();
  return std::all_of(all.begin(), all.end(), [&](FieldLink* link) { return &link->dataSet_ != &dataSet || link->commit(); });
}

bool FieldLink::write(const QVariant& value) {
  store::DataField* f = field();
  if (!f || !editing()) return false;
  const bool written = runGuarded(prompter_, [&] { f->setValue(value); });
  if (!written) refresh();
  return written;
}

void FieldLink::setInteractive(QWidget& control, bool interactive) {
  control.setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
  control.setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
}

void FieldLink::dataSetChanged(store::DataSet&, store::DataSetChange) { refresh(); }

}  // namespace orq::widgets
