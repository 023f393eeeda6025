// TSMime, the transport selector: the one call that mails anything to the central office.
// In the office's own mode it sends through the mail module's SMTP client; in the
// desktop-mail-client mode (the setting usaOutlook "S") through SendByOutlook, the office's
// IMAP account (DesktopMailClient); a send in that mode that fails shows no message here.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

namespace orq::exchange {

class TdmMail;

class TSMime {
 public:
  // `workingFolder`: the folder the attachment names are relative to (the program folder).
  TSMime(std::filesystem::path workingFolder, bool desktopMailClientMode);

  // The mail module, once it exists (it is made after the data module that makes this).
  void setMail(TdmMail* mail) { mail_ = mail; }

  bool Send(const QString& recipients, const QString& subject, const QStringList& attachmentNames,
            const QString& body);

  // The desktop-mail-client mode's send, attached by the mail exchange; empty: not ready.
  std::function<bool(const QString&, const QString&, const QStringList&, const QString&)> SendByOutlook;

  bool DesktopMailClientMode;
  const std::filesystem::path& workingFolder() const { return workingFolder_; }

 private:
  bool SendBySmtp(const QString& recipients, const QString& subject, const QStringList& attachmentNames,
                  const QString& body);

  std::filesystem::path workingFolder_;
  TdmMail* mail_ = nullptr;
};

}  // namespace orq::exchange
