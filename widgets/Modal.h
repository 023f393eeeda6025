// Showing a window modally goes through one place, so that tests can take the place of the
// clerk: they install a runner that works the window and says how it closed.
#pragma once

#include <QDialog>
#include <functional>

#include "base/OfficeBusy.h"

namespace orq::widgets {

class Modal {
 public:
  // Shows the window modally and returns how it closed (QDialog::Accepted or Rejected). The
  // window is a wait of the operation that opened it, also when a test works it.
  static int show(QDialog& window) {
    const OfficeBusy waiting;
    return runner() ? runner()(window) : window.exec();
  }
  // Empty: QDialog::exec.
  static std::function<int(QDialog&)>& runner() {
    static std::function<int(QDialog&)> run;
    return run;
  }
};

}  // namespace orq::widgets
