// The table-ordering window over the index regeneration.
#include "store/windows/FReindex.h"

#include "base/BusyCursor.h"
#include "store/UReindex.h"

namespace orq::store {

TFReindex::TFReindex(QWidget* parent) : MaintenanceWindow("Ordenamiento de Archivos", {}, parent) {}

void TFReindex::ReindexAll(Tdm& dm) {
  BusyCursor busy;
  store::ReindexAll(dm, [this](int value) { advance(value); });
}

void TFReindex::run(Tdm& dm, QWidget* parent) {
  TFReindex window(parent);
  window.showCentred();
  window.ReindexAll(dm);
  window.close();
}

}  // namespace orq::store
