// The reception of the central office's answers over the office's POP3 mailbox: one run
// (ProcesarCorreo) walks the messages on the server; each answer's attachments are saved in
// the program folder, applied to its request and then deleted from the server, and every other
// message is forwarded to the configured address and deleted. A message whose effect could
// not be saved stays on the server, is reported in the activity journal and is tried again
// at the next run.
//
// RecibirCorreo is what the data module's reception hook runs (timer, main window's button
// and menu command); the inbox window processes single messages with RecibirMsgIndyToOrq.
#pragma once

#include <QString>
#include <functional>

#include "exchange/AnswerProcessing.h"
#include "exchange/UdmMail.h"
#include "exchange/USMime.h"

namespace orq::exchange {

struct ReceptionHooks {
  std::function<void(const QString&)> setStatus;  // the main window's status bar
  // The desktop mail client's reception run (usaOutlook "S"); empty: that mode receives nothing.
  std::function<void()> RecibirOutlook;
};

class Reception {
 public:
  Reception(store::Tdm& dm, TdmMail& mail, TSMime& transport, AnswerProcessing& answers, ReceptionHooks hooks = {});

  void RecibirCorreo();
  void ProcesarCorreo();
  int RecibirMsgIndyToOrq(int number, QString& error);
  bool CheckMailConfig();
  bool IsKnownSubject(const QString& subject);
  bool ProcesaMsgIndyToORQ(const QString& subject, QString& error);
  bool BorroAdjuntosTempEnDisco(const QString& folder, QString& error);

  // The counters of the last run; `finished` when it went through every message.
  struct Counters {
    int processed = 0, failed = 0, forwarded = 0;
    bool finished = false;
  };
  const Counters& lastRun() const { return counters_; }

 private:
  void status(const QString& text);
  void log(const QString& line);

  store::Tdm& dm_;
  TdmMail& mail_;
  TSMime& transport_;
  AnswerProcessing& answers_;
  ReceptionHooks hooks_;
  Counters counters_;
};

}  // namespace orq::exchange
