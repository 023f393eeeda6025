#include "exchange/MimeMessage.h"

#include <QTimeZone>
#include <vmime/contentDispositionField.hpp>
#include <vmime/contentTypeField.hpp>

#include "exchange/CleanBase64.h"
#include "exchange/MimeShape.h"
#include "exchange/MimeSimpleMultipart.h"

namespace orq::exchange::mime {
namespace {

const vmime::charset kUtf8 = vmime::charsets::UTF_8;

template <class T>
std::shared_ptr<const T> valueOf(const vmime::header& header, const char* name) {
  const auto field = header.findField(name);
  return field ? vmime::dynamicCast<const T>(field->getValue()) : nullptr;
}

QString mailboxText(const vmime::mailbox& box) {
  const QString address = toQString(box.getEmail().toString());
  const QString name = toQString(box.getName().getConvertedText(kUtf8)).trimmed();
  return name.isEmpty() ? address : name + " <" + address + ">";
}

QString addressesText(const vmime::header& header, const char* name) {
  QStringList addresses;
  if (const auto list = valueOf<vmime::addressList>(header, name)) {
    for (const auto& box : list->toMailboxList()->getMailboxList()) addresses << toQString(box->getEmail().toString());
  } else if (const auto boxes = valueOf<vmime::mailboxList>(header, name)) {
    for (const auto& box : boxes->getMailboxList()) addresses << toQString(box->getEmail().toString());
  } else if (const auto box = valueOf<vmime::mailbox>(header, name)) {
    addresses << toQString(box->getEmail().toString());
  }
  return addresses.join(", ");
}

QString textOf(const vmime::header& header, const char* name) {
  if (const auto text = valueOf<vmime::text>(header, name)) return toQString(text->getConvertedText(kUtf8));
  return {};
}

QString fileNameOf(const vmime::header& header) {
  if (const auto disposition = header.findField<vmime::contentDispositionField>(vmime::fields::CONTENT_DISPOSITION)) {
    try {
      if (disposition->hasFilename()) return toQString(disposition->getFilename().getConvertedText(kUtf8));
    } catch (const vmime::exception&) {
    }
  }
  if (const auto type = header.findField<vmime::contentTypeField>(vmime::fields::CONTENT_TYPE)) {
    if (type->hasParameter("name")) return toQString(type->getParameter("name")->getValue().getConvertedText(kUtf8));
  }
  return {};
}

void collect(const std::shared_ptr<const vmime::bodyPart>& part, std::vector<MessagePart>& parts) {
  const auto body = part->getBody();
  if (body->getPartCount() > 0) {
    for (size_t i = 0; i < body->getPartCount(); ++i) collect(body->getPartAt(i), parts);
    return;
  }
  MessagePart leaf;
  leaf.index = int(parts.size());
  leaf.part = part;
  leaf.contentType = toQString(body->getContentType().generate());
  leaf.filename = fileNameOf(*part->getHeader());
  const bool text = leaf.contentType.startsWith("text/", Qt::CaseInsensitive);
  leaf.attachment = !leaf.filename.isEmpty() || !text;
  parts.push_back(std::move(leaf));
}

}  // namespace

QString toQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

HeaderValues readHeader(const vmime::header& header) {
  HeaderValues values;
  values.Subject = textOf(header, vmime::fields::SUBJECT);
  if (const auto from = valueOf<vmime::mailbox>(header, vmime::fields::FROM)) values.From = mailboxText(*from);
  values.Recipients = addressesText(header, vmime::fields::TO);
  values.CC = addressesText(header, vmime::fields::CC);
  values.BCC = addressesText(header, vmime::fields::BCC);
  values.Receipt = addressesText(header, vmime::fields::DISPOSITION_NOTIFICATION_TO);
  values.Organization = textOf(header, vmime::fields::ORGANIZATION);
  if (const auto id = valueOf<vmime::messageId>(header, vmime::fields::MESSAGE_ID)) values.MsgId = toQString(id->getId());
  if (const auto type = valueOf<vmime::mediaType>(header, vmime::fields::CONTENT_TYPE))
    values.ContentType = toQString(type->generate());
  if (const auto date = valueOf<vmime::datetime>(header, vmime::fields::DATE)) {
    const QDateTime utc(QDate(date->getYear(), date->getMonth(), date->getDay()),
                        QTime(date->getHour(), date->getMinute(), date->getSecond()), QTimeZone(date->getZone() * 60));
    values.Date = utc.toLocalTime();
  }
  try {
    // A view of the header that owns nothing: the helper only reads it.
    const std::shared_ptr<const vmime::header> view(std::shared_ptr<const vmime::header>{}, &header);
    values.Priority = int(vmime::misc::importanceHelper::getImportanceHeader(view)) + 1;
  } catch (const vmime::exception&) {
    values.Priority = 3;
  }
  return values;
}

std::vector<MessagePart> leafParts(const std::shared_ptr<const vmime::message>& message) {
  std::vector<MessagePart> parts;
  collect(message, parts);
  return parts;
}

std::string partBytes(const MessagePart& part) {
  const auto contents = part.part->getBody()->getContents();
  std::string bytes;
  vmime::utility::outputStreamStringAdapter out(bytes);
  // Base64, the answers' usual encoding, is decoded here in one pass (the library's decoder
  // works a byte at a time through its streams); every other encoding by the library.
  if (contents->isEncoded() && contents->getEncoding().getName() == vmime::encodingTypes::BASE64) {
    contents->extractRaw(out);
    if (std::optional<std::string> clean = decodeCleanBase64(bytes)) return std::move(*clean);
    return QByteArray::fromBase64(QByteArray::fromStdString(bytes)).toStdString();
  }
  contents->extract(out);
  return bytes;
}

QString partText(const MessagePart& part) {
  const std::string bytes = partBytes(part);
  std::string converted;
  try {
    vmime::charset::convert(bytes, converted, part.part->getBody()->getCharset(), kUtf8);
  } catch (const vmime::exception&) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
  }
  return toQString(converted);
}

std::shared_ptr<vmime::message> parseMessage(const std::string& raw) {
  const MessageShape shape = ScanMessageShape(raw);
  if (const QString refusal = MessageShapeRefusal(shape); !refusal.isEmpty()) throw std::runtime_error(refusal.toStdString());
  if (auto message = parseSimpleMultipart(raw, shape)) return message;
  auto message = std::make_shared<vmime::message>();
  message->parse(raw);
  return message;
}

}  // namespace orq::exchange::mime
