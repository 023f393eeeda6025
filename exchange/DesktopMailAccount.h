// The account of the desktop-mail-client mode: the office's IMAP mailbox that its desktop mail
// client shows (server, security, login, the inbox, sent and trash folders) and the SMTP
// submission server the client sends through. Kept in the settings table; the password is
// stored scrambled, like the POP3 password. Empty folder names mean "the folder the server
// marks for that use".
#pragma once

#include <QString>

#include "exchange/MailSecurity.h"
#include "store/UdmReg.h"

namespace orq::exchange {

struct DesktopMailAccount {
  QString imapHost;
  int imapPort = 143;
  MailSecurity imapSecurity = MailSecurity::None;
  QString login;
  QString password;  // in clear here
  QString inboxFolder;  // empty: INBOX
  QString sentFolder;
  QString trashFolder;
  QString caFile;  // the office's own certificate authority (OfficeCaFile), trusted besides the system's; may be empty
  QString submissionHost;
  int submissionPort = 587;
  MailSecurity submissionSecurity = MailSecurity::None;
  QString address;  // the office's own address (userEmail, shared with the POP3 account), the sender of what it mails

  static DesktopMailAccount Load(store::Tdm& dm);
  // False (after the data module's message) when a setting could not be stored.
  bool Save(store::Tdm& dm) const;
};

}  // namespace orq::exchange
