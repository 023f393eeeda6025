// Reading a mail message with VMime: the header values the inbox and the reception look at,
// and the message's leaf parts in order (text parts and attachments), each with its position,
// file name, content type and decoded content. Internal to the mail transport.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <string>
#include <vector>
#include <vmime/vmime.hpp>

namespace orq::exchange::mime {

struct HeaderValues {
  QString Subject, From, Recipients, CC, BCC, Receipt, Organization, MsgId, ContentType;
  QDateTime Date;
  int Priority = 3;  // 1 highest … 5 lowest
};

HeaderValues readHeader(const vmime::header& header);

struct MessagePart {
  int index = 0;         // position among the message's leaf parts, from 0
  QString filename;      // as the message names it; empty for a text part
  QString contentType;
  bool attachment = false;
  std::shared_ptr<const vmime::bodyPart> part;
};

// The leaf parts of a message in order; a message that is not multipart is its own one part.
std::vector<MessagePart> leafParts(const std::shared_ptr<const vmime::message>& message);

// The decoded content of a part; a text part's text converted to Unicode.
std::string partBytes(const MessagePart& part);
QString partText(const MessagePart& part);

// A message nested deeper or holding more parts than any real mail is refused before the
// library reads it (MimeShape.h): std::runtime_error with the reason.
std::shared_ptr<vmime::message> parseMessage(const std::string& raw);

QString toQString(const std::string& utf8);
std::string toUtf8(const QString& text);

}  // namespace orq::exchange::mime
