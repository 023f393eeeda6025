// Output of printed documents: PDF writer, print preview and the default printer.
#include "reports/PrintedDocument.h"

#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <stdexcept>

#include "base/OfficeBusy.h"
#include "reports/PrintToFile.h"
#include "widgets/DocumentsFolder.h"

namespace orq::reports {

// Portrait A4 less the 10 mm margins leaves a 190 × 277 mm paint rectangle, and landscape leaves
// 277 × 190 mm; render hands this size to ReportPage as the page size.
QPageLayout documentLayout(const PrintedDocument& document) {
  return QPageLayout(QPageSize(QPageSize::A4), document.orientation(), QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter);
}

void render(PrintedDocument& document, QPagedPaintDevice& device) {
  QPainter painter;
  // SaveToPdf's std::runtime_error comes from here, when painting cannot start on the device.
  if (!painter.begin(&device)) throw std::runtime_error("No se pudo iniciar la impresión");
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The device's logical dpi converts millimetres to device pixels; at the PDF writer's 600 dpi, a
  // 10 mm box is 10 × 600 / 25.4 ≈ 236.2 px.
  ReportPage page(painter, device.logicalDpiX(), documentLayout(document).paintRect(QPageLayout::Millimeter).size());
  // There is a single drawPage call and no newPage, so every document is one page.
  document.drawPage(page);
  painter.end();
}

void SaveToPdf(PrintedDocument& document, const QString& path) {
  QPdfWriter writer(path);
  writer.setTitle(document.title());
  writer.setCreator("ORQ Regional");
  // Resolution and layout are set before render begins painting, because render reads logicalDpiX
  // and the page takes this layout.
  writer.setResolution(600);
  writer.setPageLayout(documentLayout(document));
  render(document, writer);
}

namespace {

void prepare(QPrinter& printer, PrintedDocument& document) {
  printer.setDocName(document.title());
  printer.setPageLayout(documentLayout(document));
}

void askAndSavePdf(PrintedDocument& document, QWidget* parent) {
  QString path;
  {
    // The block ends `waiting` when the file dialog closes, before the PDF is written.
    const OfficeBusy waiting;
    path = QFileDialog::getSaveFileName(parent, "Guardar PDF", widgets::inDocuments(document.title() + ".pdf"),
                                        "PDF (*.pdf)");
  }
  // An empty path means the dialog was cancelled and nothing is written; SaveToPdf's exception
  // goes on to the caller.
  if (!path.isEmpty()) SaveToPdf(document, path);
}

}  // namespace

void PreviewDocument(PrintedDocument& document, int zoomPercent, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  prepare(printer, document);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(document.title());
  printToFileInDocuments(preview, document.title());
  // The preview asks for the pages through this signal whenever it needs them, so each request
  // draws the page anew on its own printer.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) { render(document, *target); });
  // The action is added only if the preview's toolbar is found. The lambdas capture by reference,
  // which holds because exec below keeps the modal preview inside this call.
  if (auto* toolbar = preview.findChild<QToolBar*>())
    toolbar->addAction("Guardar PDF", &preview, [&] { askAndSavePdf(document, &preview); });
  // A zoomPercent of 150 becomes a factor of 1.5.
  if (auto* view = preview.findChild<QPrintPreviewWidget*>()) view->setZoomFactor(zoomPercent / 100.0);
  const OfficeBusy waiting;  // until exec has returned, which is after the window hid
  preview.exec();
}

void PrintDirect(PrintedDocument& document, Prompter& prompter, QWidget* parent) {
  // With no default printer, a "No" answer returns with nothing printed or saved.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    if (prompter.show("Impresión", "No hay una impresora predeterminada configurada.\r¿Desea guardar \"" +
                                       document.title() + "\" como PDF?",
                      PromptButtons::YesNo) == PromptAnswer::Yes)
      askAndSavePdf(document, parent);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // The default printer is chosen by name, and no print dialog is shown.
  printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
  prepare(printer, document);
  render(document, printer);
}

}  // namespace orq::reports
