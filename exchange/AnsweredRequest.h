// An answered request stays answered. Once the central office's answer is in (state "C"; for
// an official request also its answer flag M_CONTESTA), a confirmation, a rejection or a state
// list that reports another state comes late: it changes nothing and leaves a journal line.
#pragma once

#include <QString>

#include "store/DataSet.h"

namespace orq::exchange {

// The current record of `requests` holds its answer.
inline bool IsAnswered(const store::DataSet& requests) {
  if (requests["C_EST"].asString() == "C") return true;
  const store::DataField* flag = requests.findField("M_CONTESTA");
  return flag && flag->asBoolean();
}

// The journal line (without its moment) for a state `state` reported for the answered request
// `number`; `kind` is "Pedido Oficial", "Pedido Personal" or "Pedido Privado".
inline QString LateStateLine(const QString& kind, int number, const QString& state) {
  return "  " + kind + " " + QString::number(number) + " ya contestado: no se aplica el estado " + state +
         " que informa ORQ Central";
}

}  // namespace orq::exchange
