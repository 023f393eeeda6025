// The biometric confirmation of the operator that a personal request needs after its
// live-scan capture and before it is sent: what the verification window answered.
#pragma once

#include <QString>
#include <functional>

namespace orq::requests {

struct OperatorConfirmation {
  bool accepted = false;  // the window closed with OK
  QString usuario;        // the login it verified
  int verifId = 0;        // above 0: verified
};

// Shows the verification window captioned "Confirmación biometrica" with its picture cleared.
using ConfirmOperator = std::function<OperatorConfirmation()>;

}  // namespace orq::requests
