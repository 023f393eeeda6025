// Every modal window of the program counts as a wait of the operation that opened it: while
// one is shown (a file dialog, a dialog run with exec() anywhere), it holds an OfficeBusy
// token, so no reception starts under the operation behind it. One event filter on the
// application sees them all, so a window added later is covered without a thought. The token
// goes when the window hides, while exec() may still run its loop for a moment: the program's
// own ways of showing a window modally (Modal::show, the message boxes, the print preview)
// hold theirs until exec() has returned.
#pragma once

#include <QObject>
#include <map>
#include <memory>

#include "base/OfficeBusy.h"

namespace orq::widgets {

class ModalWindowWaits : public QObject {
 public:
  // Watches every window of the application for as long as the object lives.
  ModalWindowWaits();
  ~ModalWindowWaits() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release(QObject* window);

  std::map<QObject*, std::unique_ptr<OfficeBusy>> open_;
};

}  // namespace orq::widgets
