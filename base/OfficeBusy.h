// Operations of the office in progress. Everything runs on the user-interface thread, but timers
// fire inside every local event loop: a modal window's exec(), a question, a blocking network or
// scanner call, a progress window repainting, an outside program waited for. The reception of
// the central office's answers moves the data module's shared record positions, so it must
// never start inside such a wait: the operation waiting there may still mean to write to "the
// current request".
//
// So every place that runs the event loop on behalf of an operation holds an OfficeBusy token
// while it does (the blocking call, the modal window, the message box, the progress window all
// take one themselves, so an operation built from them needs nothing of its own). Work that
// must not run inside an operation asks OfficeActivity whether a token is held and, when one
// is, waits for OfficeActivity::free(), announced from the event loop once the last token is
// given back: by then every operation has unwound.
#pragma once

#include <QEventLoop>
#include <QObject>

namespace orq {

class OfficeActivity : public QObject {
  Q_OBJECT

 public:
  // The user-interface thread's one record of its operations.
  static OfficeActivity& instance();
  bool busy() const { return tokens_ > 0; }

 signals:
  // No token is held any more; emitted from the event loop, never inside the last release.
  void free();

 private:
  friend class OfficeBusy;
  void take() { ++tokens_; }
  void giveBack();
  void announceFree();

  int tokens_ = 0;
  bool announcing_ = false;
};

class OfficeBusy {
 public:
  OfficeBusy() { OfficeActivity::instance().take(); }
  ~OfficeBusy() { OfficeActivity::instance().giveBack(); }
  OfficeBusy(const OfficeBusy&) = delete;
  OfficeBusy& operator=(const OfficeBusy&) = delete;
};

// Lets the windows repaint and the timers run for a moment in the middle of long work, as a
// wait of the operation doing it.
void processPendingEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);

}  // namespace orq
