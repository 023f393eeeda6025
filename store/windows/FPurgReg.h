// TFPurgReg, "Purga Automática de Contestaciones": shown while the main window closes and
// old answered requests are purged.
#pragma once

#include "store/windows/MaintenanceWindow.h"

namespace orq::store {

class Tdm;

class TFPurgReg : public MaintenanceWindow {
  Q_OBJECT

 public:
  explicit TFPurgReg(QWidget* parent = nullptr);

  // Shows the window, purges, and closes the window at its end (also when an error escapes).
  void Purge(Tdm& dm);
};

}  // namespace orq::store
