// The purge window over the purge of answered requests.
#include "store/windows/FPurgReg.h"

#include "base/BusyCursor.h"
#include "store/UPurgReg.h"

namespace orq::store {

TFPurgReg::TFPurgReg(QWidget* parent)
    : MaintenanceWindow("Purga Automática de Contestaciones", "Progreso de la purga:", parent) {}

void TFPurgReg::Purge(Tdm& dm) {
  showCentred();
  BusyCursor busy;
  try {
    store::Purge(dm, [this](int value) { advance(value); });
  } catch (...) {
    close();
    throw;
  }
  close();
}

}  // namespace orq::store
