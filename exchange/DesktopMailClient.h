// TSMimeReg's desktop-mail-client mode (usaOutlook "S"): the program works on the office's
// IMAP mailbox, the same account its desktop mail client shows.
//
// RecibirOutlook walks the inbox's unread messages with an answer subject, oldest first, up
// to MaxAnswers handled: each one's attachments are saved with the reception counter in front
// (3resp.dat, 3resp.tif), applied by the processing operations, and the message marked read;
// a second pass moves the handled messages to the trash folder. Read messages and other
// subjects are left exactly as they are. PurgeDeletedItems, at program end, removes for good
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

namespace orq::exchange {

class Reception;

struct DesktopMailHooks {
  // The transfer progress window: shown at 0, moved, hidden. Empty: no window.
  std::function<void(bool shown)> showProgress;
  std::function<void(int percent)> progress;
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
  // The last reception run reached the mailbox and went through without a failure.
  bool lastRunCompleted() const { return completed_; }

 private:
  // Saves the message's attachments with the counter in front; false when one could not be
  // written (the run is then abandoned).
  bool saveAttachments(const std::string& raw);
  // Runs the processing operations the subject calls for; the number run.
  int dispatch(const QString& subject);
  void journal(const QString& text);
  void progress(int percent);

  store::Tdm& dm_;
  AnswerProcessing& answers_;
  Reception& reception_;
  DesktopMailHooks hooks_;
  int counter_ = 0;
  bool completed_ = false;
  // What this run moved to the trash folder, by the UIDs the messages took there, one entry
  // for each UIDVALIDITY the trash had.
  std::vector<ImapMailbox::TrashCopies> movedToTrash_;
};

}  // namespace orq::exchange
