#include "exchange/USMime.h"

#include "base/BusyCursor.h"
#include "exchange/UdmMail.h"

namespace orq::exchange {

TSMime::TSMime(std::filesystem::path workingFolder, bool desktopMailClientMode)
    : DesktopMailClientMode(desktopMailClientMode), workingFolder_(std::move(workingFolder)) {}

bool TSMime::Send(const QString& recipients, const QString& subject, const QStringList& attachmentNames,
                  const QString& body) {
  if (DesktopMailClientMode) return SendByOutlook && SendByOutlook(recipients, subject, attachmentNames, body);
  return SendBySmtp(recipients, subject, attachmentNames, body);
}

bool TSMime::SendBySmtp(const QString& recipients, const QString& subject, const QStringList& attachmentNames,
                        const QString& body) {
  if (!mail_) return false;
  BusyCursor busy;
  THeaderMsg header;
  header.Recipients = recipients;
  header.Subject = subject;
  header.Priority = 3;  // normal
  QStringList paths;
  for (const QString& name : attachmentNames) paths << QString::fromStdString((workingFolder_ / name.toStdString()).string());
  QString error;
  const bool sent = mail_->SendMail(header, {body}, error, paths);
  if (!sent) mail_->dataModule().prompter().message("Error al enviar: " + error);
  return sent;
}

}  // namespace orq::exchange
