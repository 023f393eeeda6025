// TFMailCheck, "Chequeo de correo electrónico": the account test. It logs in to the POP3
// mailbox and sends a test message from the office's address to itself, writing each step
// and its outcome as a line. In the desktop-mail-client mode it logs in to the IMAP mailbox
// and sends the test message through the submission server instead, naming the server and
// the cause of a failure.
#pragma once

#include <QListWidget>

#include "exchange/UdmMail.h"
#include "widgets/FormWindow.h"

namespace orq::exchange {

class TFMailCheck : public widgets::FormWindow {
  Q_OBJECT

 public:
  explicit TFMailCheck(TdmMail& mail, QWidget* parent = nullptr);

  // Shows the window and runs the test.
  void Run();
  QStringList Lines() const;

 private:
  void line(const QString& text);
  void checkOwnClientAccount();
  void checkDesktopAccount();
  TdmMail& mail_;
  QListWidget* lines_;
};

}  // namespace orq::exchange
