// The program's objects that orqdb's exchange commands start on an installation: the data
// module, the payment-slip operations, the request rules on its tables (their pre-send check
// asks the slip services), the transport and the mail exchange.
#pragma once

#include <iostream>

#include "central/SlipOperations.h"
#include "exchange/MailExchange.h"
#include "requests/RequestRules.h"

namespace orq::tools {

struct Office {
  Office(const std::string& folder, Prompter& prompter, exchange::AnswerHooks answers)
      : dm(folder, prompter, hooks()), started(dm.dmCreate()),
        slips(dm),
        rules(dm, {[] { return false; }, {}, &slips}),
        transport(dm.folder(), dm.GetAmb("usaOutlook") == "S"),
        mail(dm, transport, std::move(answers), {[](const QString& text) { std::cout << text.toStdString() << std::endl; }, {}}) {}
  ~Office() { dm.dmDestroy(); }

  store::DataModuleHooks hooks() {
    store::DataModuleHooks h;
    h.receiveAnswers = [this] { mail.Receiving.RecibirCorreo(); };
    h.purgeDeletedItems = [this] { mail.Desktop.PurgeDeletedItems(); };
    return h;
  }

  store::Tdm dm;
  bool started;
  central::SlipOperations slips;
  requests::RequestRules rules;
  exchange::TSMime transport;
  exchange::MailExchange mail;
};

}  // namespace orq::tools
