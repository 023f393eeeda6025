// TrpFicha: the fingerprint card sheet, a landscape page with the ten-print card composed from
// live-scan captures inside a dotted frame and a caption at the frame's corner. The caller
// sets the card bitmap and the caption.
#pragma once

#include <QImage>

#include "reports/PrintedDocument.h"

namespace orq::reports {

class TrpFicha : public PrintedDocument {
 public:
  // Throws std::runtime_error "Imágen: "<file>" inexistente." when the file does not exist.
  void SetImage(const QString& fileName);
  void SetCaption(const QString& text) { caption_ = text; }

  QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
  QString title() const override { return "Ficha"; }
  // Loads the picture afresh from the stored name each time the page is drawn.
  void drawPage(ReportPage& page) override;

 private:
  QString fileName_;
  QString caption_;
};

}  // namespace orq::reports
