// TSMimeReg's desktop-mail-client mode (usaOutlook "S"): the program works on the office's
// IMAP mailbox, the same account its desktop mail client shows.
//
// RecibirOutlook walks the inbox's unread messages with an answer subject, oldest first, up
// to MaxAnswers applied: each one's answer files are written with the reception counter in
// front (3resp.dat, 3resp.tif) by the same rules as the POP3 road's, applied by the same
// processing, and the message then marked read and moved to the trash folder. The next
// answer's message is fetched while one is applied, and applied only once the server has
// answered after that: a server gone in between leaves it unread for the next run. An answer that
// could not be applied (a damaged file, an unknown request, a save the rules refuse, a message
// over the size bound) stays unread in the inbox, to be tried again, and is reported in the
// activity journal. Read messages, messages marked deleted and other subjects are left exactly
// as they are. PurgeDeletedItems, at program end, removes for good
// only the messages this program moved to the trash during this run: the clerk's own deleted
// mail stays there. A trash made anew since (its UIDs start again) is left alone.
//
// SendByOutlook sends through the account's submission server with its login and appends a
// copy to the sent folder, so that the clerk sees it in his mail client; attachments that do
// not exist are skipped.
//
// A mailbox that cannot be reached, or refuses the login, makes the run do nothing but say
// why in the activity journal, and a send fail (the caller reports it); the next call tries
// again.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "exchange/AnswerProcessing.h"
#include "exchange/DesktopMailAccount.h"
#include "exchange/ImapMailbox.h"
#include "exchange/Reception.h"

namespace orq::exchange {

struct DesktopMailHooks {
  // The transfer progress window: shown at 0, moved, hidden. Empty: no window.
  std::function<void(bool shown)> showProgress;
  std::function<void(int percent)> progress;
  std::function<void(const QString&)> setStatus;  // the main window's status bar
};

class DesktopMailClient {
 public:
  DesktopMailClient(store::Tdm& dm, AnswerProcessing& answers, Reception& reception, DesktopMailHooks hooks = {});

  void RecibirOutlook();
  void PurgeDeletedItems();
  // `attachmentNames` are relative to the program folder.
  bool SendByOutlook(const QString& recipients, const QString& subject, const QStringList& attachmentNames,
                     const QString& body);

  // The account as the settings hold it now (the account window changes them).
  DesktopMailAccount account() const { return DesktopMailAccount::Load(dm_); }
  // The reception counter: 0 at start, one more for every answer message handled.
  int counter() const { return counter_; }
  // The counters of the last reception run; `finished` when it went through the inbox.
  const Reception::Counters& lastRun() const { return run_; }
  // The last reception run reached the mailbox, went through it and applied every answer.
  bool lastRunCompleted() const { return run_.finished && run_.failed == 0; }

 private:
  class FetchAhead;
  bool applyAnswer(FetchAhead& fetching, const ImapMailbox::Summary& item, const ImapMailbox::Summary* following,
                   QString& error);
  void putAway(ImapMailbox& mailbox, FetchAhead& fetching, const ImapMailbox::Summary& item);
  void journal(const QString& text);
  void status(const QString& text);
  void progress(int percent);

  store::Tdm& dm_;
  AnswerProcessing& answers_;
  Reception& reception_;
  DesktopMailHooks hooks_;
  int counter_ = 0;
  Reception::Counters run_;
  // What this run moved to the trash folder, by the UIDs the messages took there, one entry
  // for each UIDVALIDITY the trash had.
  std::vector<ImapMailbox::TrashCopies> movedToTrash_;
};

}  // namespace orq::exchange
