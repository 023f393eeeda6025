// TrpContesPriv, "Contestación de Pedido Personal": the answer sheet printed when the central
// office's answer to a personal request arrives. It reads the current `pedp` row and the
// result's text from `res`; it changes nothing.
#pragma once

#include "reports/PrintedDocument.h"
#include "store/UdmReg.h"

namespace orq::reports {

class TrpContesPriv : public PrintedDocument {
 public:
  struct Values {
    QString cityAndDate, pedido, expediente, apellidos, nombres, carta, observaciones, resultado;
  };

  void Prepare(store::Tdm& dm);
  const Values& values() const { return values_; }

  QPageLayout::Orientation orientation() const override { return QPageLayout::Portrait; }
  QString title() const override { return "Contestación de Pedido Personal"; }
  void drawPage(ReportPage& page) override;

 private:
  Values values_;
};

}  // namespace orq::reports
