// Pictures of the real windows for the README: with ORQ_SCREENSHOTS set to a folder, a window
// test saves the window it has on screen there as a PNG; without it, nothing happens.
#pragma once

#include <QString>
#include <QWidget>

namespace orq::test {

inline void saveScreenshot(QWidget& window, const char* name) {
  const QString folder = qEnvironmentVariable("ORQ_SCREENSHOTS");
  if (!folder.isEmpty()) window.grab().save(folder + "/" + name);
}

}  // namespace orq::test
