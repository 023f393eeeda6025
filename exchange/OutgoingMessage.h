// A message the office mails, put together for the wire: sender, recipients, subject, text,
// priority, read receipt and one application/octet-stream part per attached file, as the
// office's own SMTP send and the desktop-mail-client mode's submission both send it.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace orq::exchange {

struct OutgoingMessage {
  QString from;
  QString to, cc, bcc;  // comma-separated lists
  QString subject;
  QString text;
  int priority = 3;  // 1 highest … 5 lowest
  QString receipt;   // where a read receipt goes; empty: none asked
  QStringList attachmentPaths;
};

// The whole message, BCC left out of its header; an attachment that cannot be read throws
// std::runtime_error naming it.
std::string ComposeMessage(const OutgoingMessage& message);

// Every address of To, CC and BCC, for the envelope.
QStringList EnvelopeRecipients(const OutgoingMessage& message);

}  // namespace orq::exchange
