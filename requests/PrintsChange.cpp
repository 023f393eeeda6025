#include "requests/PrintsChange.h"

namespace orq::requests {

bool printsMayChange(const store::DataSet& request, bool official) {
  const QString state = request["C_EST"].asString();
  if (state == "R") return true;
  if (official && request["M_ENVIADO"].asBoolean()) return false;
  return state == "I" || state.isEmpty();
}

}  // namespace orq::requests
