#include "base/OfficeBusy.h"

#include <QCoreApplication>

namespace orq {

OfficeActivity& OfficeActivity::instance() {
  static OfficeActivity activity;
  return activity;
}

void OfficeActivity::giveBack() {
  if (--tokens_ > 0 || announcing_) return;
  // Without an application there is no event loop to come back to: the caller has unwound.
  if (!QCoreApplication::instance()) return emit free();
  announcing_ = true;
  QMetaObject::invokeMethod(this, &OfficeActivity::announceFree, Qt::QueuedConnection);
}

// Runs from the event loop. Another operation may have begun in between (the announcement
// then waits for its end, when the last token goes again).
void OfficeActivity::announceFree() {
  announcing_ = false;
  if (tokens_ == 0) emit free();
}

void processPendingEvents(QEventLoop::ProcessEventsFlags flags) {
  OfficeBusy waiting;
  QCoreApplication::processEvents(flags);
}

}  // namespace orq
