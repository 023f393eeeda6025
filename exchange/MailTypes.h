// The small types the mail transport shares with its callers: the header of one message as
// callers pass it (THeaderMsg), the direction of a transfer for the progress window, and the
// error the transport lets escape when the connection itself is lost.
#pragma once

#include <QString>
#include <stdexcept>

namespace orq::exchange {

struct THeaderMsg {
  QString MsgId;
  QString From;
  QString Recipients;  // one or more addresses, comma-separated
  QString Subject;
  int Priority = 3;    // 1 highest, 2 high, 3 normal, 4 low, 5 lowest
  QString CC;
  QString BCC;
  QString Receipt;     // address for a read receipt
};

enum class MailDirection { Sending, Receiving };

// A transport failure of the connection (socket closed, server gone) while reading a
// message: the inbox window catches it, tells the clerk and disconnects its list.
class MailConnectionLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orq::exchange
