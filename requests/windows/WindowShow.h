// Opening a window of the program from another one.
#pragma once

#include <QDialog>

#include "widgets/Modal.h"

namespace orq::requests {

// Shows the window beside the others and brings it to the front.
inline void showBeside(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

// Shows the window modally; one the clerk already has open is brought to the front instead
// (it cannot become modal while it is showing).
inline void showModally(QDialog& window) {
  if (window.isVisible()) return showBeside(window);
  widgets::Modal::show(window);
}

}  // namespace orq::requests
