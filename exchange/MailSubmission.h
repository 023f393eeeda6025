// Sending through the submission server of the desktop-mail-client mode's account: one
// connection per message, with the account's login, in clear, over STARTTLS or over TLS
// (the server's certificate checked as for the mailbox). Blocks; failures are thrown.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "exchange/DesktopMailAccount.h"

namespace orq::exchange {

void SubmitMessage(const DesktopMailAccount& account, const QStringList& recipients, const std::string& raw);

}  // namespace orq::exchange
