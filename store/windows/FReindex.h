// TFReindex, "Ordenamiento de Archivos": shown while the indexes of every table are
// regenerated, at every start and from the main menu.
#pragma once

#include "store/windows/MaintenanceWindow.h"

namespace orq::store {

class Tdm;

class TFReindex : public MaintenanceWindow {
  Q_OBJECT

 public:
  explicit TFReindex(QWidget* parent = nullptr);

  void ReindexAll(Tdm& dm);

  // Creates the window, shows it, regenerates every index through it and frees it: the way
  // the start-up and the menu command use it.
  static void run(Tdm& dm, QWidget* parent = nullptr);
};

}  // namespace orq::store
