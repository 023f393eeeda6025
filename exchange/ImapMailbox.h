// One session on the office's IMAP mailbox, the one its desktop mail client shows, through
// VMime: the unread messages of the inbox with their subjects, one message fetched without
// marking it read, messages marked read (\Seen) and moved by UID to the trash folder (MOVE, or COPY +
// \Deleted + UID EXPUNGE where the server lacks MOVE), messages removed for good from the
// trash by the UIDs they took there, and a copy appended to the sent folder. Folder names left
// empty are found through the server's special-use flags. TLS verifies the server's
// certificate against the system's trust store and the account's extra CA file.
//
// Every call blocks; failures are thrown as std::runtime_error with the cause in Spanish.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/DesktopMailAccount.h"

namespace orq::exchange {

class ImapMailbox {
 public:
  struct Summary {
    std::string uid;
    QString subject;
    bool seen = false;
    bool deleted = false;  // marked \Deleted, waiting for an expunge
    qint64 size = 0;       // as the server announces it, before the message is fetched
  };

  // Logs in and opens the inbox for reading and writing.
  explicit ImapMailbox(const DesktopMailAccount& account);
  ~ImapMailbox();
  ImapMailbox(const ImapMailbox&) = delete;
  ImapMailbox& operator=(const ImapMailbox&) = delete;

  // Every message of the inbox, oldest first.
  std::vector<Summary> inbox();
  // A message that cannot be fetched, while the session goes on.
  struct MessageRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // The whole message, left unread. Throws MessageRefused for a message no longer in the inbox,
  // or longer than `announcedSize` bytes (the size the server gave in the inbox's list), of which
  // no more than that is kept in memory.
  std::string fetch(const std::string& uid, qint64 announcedSize);
  // The server still answers (NOOP); throws when the connection is gone.
  void ping();
  // Marks the messages read and leaves them in the inbox.
  void markRead(const std::vector<std::string>& uids);
  // Messages copied or moved to the trash: the UIDs they took there, which name them only as
  // long as the trash keeps its UIDVALIDITY (a trash deleted and made anew starts again at 1).
  struct TrashCopies {
    std::string uidValidity;
    std::vector<std::string> uids;
  };
  // Marks the messages read and moves them to the trash folder, so that a handled message is
  // either read in the inbox or read in the trash, never unread again; returns where they went
  // (no UIDs when the server does not say). A trash the server names but has not made yet is
  // made first.
  TrashCopies moveToTrash(const std::vector<std::string>& uids);
  // Removes for good the trash folder's messages of these UIDs, and no other; refused when the
  // trash is not the one they went to.
  void purgeFromTrash(const TrashCopies& copies);
  // Stores a copy of a sent message in the sent folder, marked read.
  void appendToSent(const std::string& raw);
  // A folder's messages (for tests and the benchmark's checks): UID and subject.
  std::vector<Summary> folder(const QString& name);

  QString trashFolderName();
  QString sentFolderName();

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace orq::exchange
