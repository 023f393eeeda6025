// Pressing fingers on libfprint's virtual image reader from a test whose own event loop runs
// the reader (VirtualReaderTestMain names its socket): the press runs on a thread of its own
// while the test keeps the event loop going.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <functional>

#include "tools/fingerpress/FingerPress.h"

namespace orq::test {

inline QString virtualReaderSocket() { return qEnvironmentVariable("FP_VIRTUAL_IMAGE"); }

// Runs the event loop until `done` holds or `ms` have passed; whether it holds.
inline bool spinUntil(const std::function<bool()>& done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Puts the image on the reader and runs the event loop until the reader has taken it:
// empty on success, otherwise why not.
inline QString pressFinger(const fingerpress::FingerImage& image) {
  if (!spinUntil([] { return QFileInfo(virtualReaderSocket()).exists(); }, 5000))
    return QStringLiteral("the virtual reader never started listening");
  auto pressed = fingerpress::pressFingerInBackground(virtualReaderSocket(), image);
  spinUntil([&] { return pressed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
  return pressed.get();
}

}  // namespace orq::test
