#include "exchange/OutgoingMessage.h"

#include <QFileInfo>
#include <algorithm>
#include <fstream>
#include <vmime/vmime.hpp>

#include "exchange/MimeMessage.h"

namespace orq::exchange {
namespace {

vmime::addressList addresses(const QString& list) {
  vmime::addressList result;
  for (const QString& address : list.split(',', Qt::SkipEmptyParts))
    if (!address.trimmed().isEmpty()) result.appendAddress(std::make_shared<vmime::mailbox>(mime::toUtf8(address.trimmed())));
  return result;
}

}  // namespace

std::string ComposeMessage(const OutgoingMessage& mail) {
  vmime::messageBuilder builder;
  builder.setExpeditor(vmime::mailbox(mime::toUtf8(mail.from)));
  builder.setRecipients(addresses(mail.to));
  builder.setCopyRecipients(addresses(mail.cc));
  builder.setBlindCopyRecipients(addresses(mail.bcc));
  builder.setSubject(vmime::text(mime::toUtf8(mail.subject), vmime::charsets::UTF_8));
  builder.getTextPart()->setCharset(vmime::charsets::UTF_8);
  builder.getTextPart()->setText(std::make_shared<vmime::stringContentHandler>(mime::toUtf8(mail.text)));
  for (const QString& path : mail.attachmentPaths) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in) throw std::runtime_error("No se puede leer el archivo " + path.toStdString());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    builder.appendAttachment(std::make_shared<vmime::fileAttachment>(
        std::make_shared<vmime::stringContentHandler>(bytes),
        vmime::word(mime::toUtf8(QFileInfo(path).fileName()), vmime::charsets::UTF_8),
        vmime::mediaType("application/octet-stream")));
  }
  const auto message = builder.construct();
  const int priority = std::clamp(mail.priority, 1, 5);
  vmime::misc::importanceHelper::setImportance(message, vmime::misc::importanceHelper::Importance(priority - 1));
  if (!mail.receipt.isEmpty()) {
    vmime::mailboxList receipt;
    receipt.appendMailbox(std::make_shared<vmime::mailbox>(mime::toUtf8(mail.receipt)));
    message->getHeader()->getField(vmime::fields::DISPOSITION_NOTIFICATION_TO)->setValue(receipt);
  }
  message->getHeader()->removeAllFields(vmime::fields::BCC);
  std::string raw;
  vmime::utility::outputStreamStringAdapter out(raw);
  message->generate(out);
  return raw;
}

QStringList EnvelopeRecipients(const OutgoingMessage& mail) {
  QStringList recipients;
  for (const QString& list : {mail.to, mail.cc, mail.bcc})
    for (const QString& address : list.split(',', Qt::SkipEmptyParts))
      if (!address.trimmed().isEmpty()) recipients << address.trimmed();
  return recipients;
}

}  // namespace orq::exchange
