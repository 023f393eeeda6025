// Steps that the actions of both request windows share: the unsaved-changes step that sends
// the clerk to the navigator first, the pause of the automatic reception while a capture,
// documentation or answer window is open (answer processing edits the request tables from
// the reception timer), the rejection reason and the central status of a request.
#pragma once

#include <QMenu>
#include <functional>

#include "requests/windows/RequestWindows.h"
#include "store/UdmReg.h"
#include "widgets/DataNavigator.h"

namespace orq::requests {

// The unsaved-changes step. In browse state it does nothing and returns true. While the
// record is being edited or inserted it asks for a save that no clerk asked for, which the
// save checks refuse with their message (at the latest the post-permission one), and
// returns false: the action ends and the clerk saves or cancels with the navigator.
bool savedBeforeCapture(store::Tdm& dm, store::DataSet& request);

// Before a request window closes, or the program ends, with its request still being edited
// or inserted: asks whether to save it. Yes saves as the navigator's tick does, with every
// check (a refused save keeps the clerk where he was); No cancels the edit; Cancel stays.
// True when nothing is left unsaved and the window may go.
bool unsavedRequestSettled(store::Tdm& dm, store::DataSet& request, widgets::DataNavigator& navigator);

// The fingerprints button: the card digitization at once when no live-scan device is
// configured, otherwise the menu of both captures under the button.
void chooseFingerprints(store::Tdm& dm, QMenu& menu, QWidget& button, const std::function<void()>& card);

// The current request's stored file with this prefix ("c", "cp") is in the program folder.
bool requestFileExists(store::Tdm& dm, const QString& prefix);

// Shows a rejection's reason (caption "Motivo del Rechazo"): the stored one, or when it is
// empty the one the central office gives, asked with the busy cursor. Returns the reason shown.
QString showRejection(store::Tdm& dm, store::DataSet& request, const QString& storedReason,
                      const CentralQueries& central, bool personal);

// "Estado &Pelvar": a request without a central file number has no status to ask for.
void askCentralStatus(store::Tdm& dm, store::DataSet& request, const CentralQueries& central, const QString& prefix);

// Switches the reception timer off while it lives; afterwards switches it on again, or puts
// it back as it was. A timer whose interval is 0 ("frec_recep" 0: never) is never started.
class ReceptionPause {
 public:
  enum class Afterwards { SwitchOn, PutBack };
  ReceptionPause(store::Tdm& dm, Afterwards afterwards);
  ~ReceptionPause();
  ReceptionPause(const ReceptionPause&) = delete;
  ReceptionPause& operator=(const ReceptionPause&) = delete;

 private:
  QTimer& timer_;
  bool switchOn_;
};

}  // namespace orq::requests
