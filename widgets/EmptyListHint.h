// EmptyListHint: a short text beside a drop-down list that shows only while the list's data
// set has no rows, saying where to add one (a new office starts without bodies).
#pragma once

#include <QLabel>

#include "store/DataSet.h"

namespace orq::widgets {

class EmptyListHint : public QLabel, private store::DataSetObserver {
 public:
  // `parent` is the part of the window it sits in: shown without one it would be a window.
  EmptyListHint(store::DataSet& list, const QString& text, QWidget& parent);
  ~EmptyListHint() override;

 private:
  void dataSetChanged(store::DataSet&, store::DataSetChange change) override;
  void follow();

  store::DataSet& list_;
};

}  // namespace orq::widgets
