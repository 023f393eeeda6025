// Pictures of the real windows for the README: with ORQ_SCREENSHOTS set to a folder, a window
// test saves the window it has on screen there as a PNG; without it, nothing happens.
#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace orq::test {

// The size a maximised window takes on the screen the tests run on. The README's pictures are
// taken on a 1366 x 768 screen, an office's: `xvfb-run -s "-screen 0 1366x768x24"` with
// QT_QPA_PLATFORM=xcb.
inline QSize maximisedSize() { return QGuiApplication::primaryScreen()->availableSize(); }

inline void saveScreenshot(QWidget& window, const char* name) {
  const QString folder = qEnvironmentVariable("ORQ_SCREENSHOTS");
  if (!folder.isEmpty()) window.grab().save(folder + "/" + name);
}

}  // namespace orq::test
