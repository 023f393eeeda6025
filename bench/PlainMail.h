// The yardsticks of mail_bench: a plain POP3 client that only logs in, retrieves and deletes
// every message in one session, the same client speaking the reception's protocol (a session
// of its own for every message), a plain IMAP client that fetches every message of the inbox
// and moves them all to a folder in one session, the same IMAP client with a session of its
// own for every message, and a plain SMTP client that sends one ready
// message.
// Blocking sockets on loopback, no MIME work, nothing kept.
#pragma once

#include <string>

namespace orq::bench {

// Retrieves and deletes every message of the mailbox; returns how many there were.
int plainPop3Drain(int port, const std::string& user, const std::string& password);

// Empties the mailbox as the reception does, without its MIME work: for each message a new
// session that logs in, counts (STAT), reads the header (TOP), the size (LIST), retrieves,
// deletes and quits. Returns how many messages there were.
int plainPop3OneSessionEach(int port, const std::string& user, const std::string& password);

// Fetches every message of the inbox (BODY.PEEK[]), then marks them read and moves them all to
// `folder` (MOVE). Returns how many there were.
int plainImapFetchAndMove(int port, const std::string& user, const std::string& password, const std::string& folder);

// Empties the inbox with the desktop-mail-client mode's commands, a session per message: log in,
// select the inbox, find the first unread message, fetch it, mark it read, move it to `folder`
// and log out. Returns how many messages there were.
int plainImapOneSessionEach(int port, const std::string& user, const std::string& password, const std::string& folder);

// Sends `message` (CR LF lines) from `from` to `to`.
void plainSmtpSend(int port, const std::string& from, const std::string& to, const std::string& message);

}  // namespace orq::bench
