// The mail exchange's objects that live for the whole run, made together once the data
// module has made the transport: the mail module, answer processing, the reception, the
// desktop-mail-client mode's reception and the send operations. The program and the
// command-line tools make one each.
#pragma once

#include "exchange/AnswerProcessing.h"
#include "exchange/DesktopMailClient.h"
#include "exchange/Reception.h"
#include "exchange/RequestPackage.h"
#include "exchange/USMime.h"
#include "exchange/UdmMail.h"

namespace orq::exchange {

struct MailExchange {
  MailExchange(store::Tdm& dm, TSMime& transport, AnswerHooks answerHooks, ReceptionHooks receptionHooks,
               DesktopMailHooks desktopHooks = {})
      : Mail(dm),
        Answers(dm, std::move(answerHooks)),
        Receiving(dm, Mail, transport, Answers, withDesktopReception(std::move(receptionHooks))),
        Desktop(dm, Answers, Receiving, std::move(desktopHooks)),
        Package(dm, transport) {
    transport.setMail(&Mail);
    transport.SendByOutlook = [this](const QString& recipients, const QString& subject, const QStringList& names,
                                     const QString& body) { return Desktop.SendByOutlook(recipients, subject, names, body); };
  }

  TdmMail Mail;
  AnswerProcessing Answers;
  Reception Receiving;
  DesktopMailClient Desktop;
  RequestPackage Package;

 private:
  ReceptionHooks withDesktopReception(ReceptionHooks hooks) {
    hooks.RecibirOutlook = [this] { Desktop.RecibirOutlook(); };
    return hooks;
  }
};

}  // namespace orq::exchange
