// A printed document of one page and where it goes: a PDF file, the print preview (with its
// "Guardar PDF" action) or straight to the default printer. The same drawing serves all three.
#pragma once

#include <QPageLayout>
#include <QString>

#include "base/Prompter.h"
#include "reports/ReportPage.h"

class QPagedPaintDevice;
class QWidget;

namespace orq::reports {

class PrintedDocument {
 public:
  virtual ~PrintedDocument() = default;
  virtual QPageLayout::Orientation orientation() const = 0;
  virtual QString title() const = 0;
  virtual void drawPage(ReportPage& page) = 0;
};

// A4 with 10 mm margins on every side in the document's orientation.
QPageLayout documentLayout(const PrintedDocument& document);
// Draws the document's page on a device already set to documentLayout.
void render(PrintedDocument& document, QPagedPaintDevice& device);
// Writes the document as a PDF file; throws std::runtime_error when the file cannot be made.
void SaveToPdf(PrintedDocument& document, const QString& path);
// The modal print preview at `zoomPercent`, from which the clerk prints or saves a PDF.
void PreviewDocument(PrintedDocument& document, int zoomPercent, QWidget* parent = nullptr);
// Prints on the default printer without preview; when there is none the clerk is told so and
// offered to keep the document as a PDF instead, so the print is not lost.
void PrintDirect(PrintedDocument& document, Prompter& prompter, QWidget* parent = nullptr);

}  // namespace orq::reports
