// FRecEst (TFRecEst), "Recibiendo Correo...": the small transfer progress window that the
// mail module's work events drive: shown with its bar at 0 when a transfer of known size
// begins, captioned by direction, moved as bytes go, hidden when the transfer ends.
#pragma once

#include <QProgressBar>
#include <QWidget>

#include "exchange/MailTypes.h"

namespace orq::exchange {

class TdmMail;

class TFRecEst : public QWidget {
  Q_OBJECT

 public:
  explicit TFRecEst(QWidget* parent = nullptr);
  // Follows the mail module's transfers from now on.
  void follow(TdmMail& mail);
  QProgressBar& Bar() { return *bar_; }

  void WorkBegin(MailDirection direction);
  void Work(MailDirection direction, int percent);
  void WorkEnd();

 private:
  void showCaptioned(MailDirection direction);
  QProgressBar* bar_;
};

}  // namespace orq::exchange
