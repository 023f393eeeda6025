// Under live scan, a personal request leaves only once its operator's fingerprint confirmed
// who took it (VERIF_ID above 0); the window asks for that confirmation, orqdb cannot.
#pragma once

#include "store/UdmReg.h"

namespace orq::requests {

inline constexpr const char* kSinConfirmacionBiometrica =
    "Lo sentimos, no se puede enviar el pedido sin la confirmación biométrica";

// Whether the current personal request still needs the operator's confirmation to be sent.
inline bool needsOperatorConfirmation(const store::Tdm& dm, store::DataSet& pedp) {
  return dm.LiveScanEnabled && pedp["VERIF_ID"].asInteger() < 1;
}

}  // namespace orq::requests
