#include "imaging/windows/ImagePrinting.h"

#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "widgets/DocumentsFolder.h"

namespace orq::imaging {

namespace {

void writePdf(const PrintJob& job, const QString& path) {
  QPdfWriter writer(path);
  writer.setTitle(job.title);
  writer.setCreator("ORQ Regional");
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter));
  renderJob(job, writer);
}

}  // namespace

std::function<QString(const QString&)>& printToPdf() {
  static std::function<QString(const QString&)> hook;
  return hook;
}

void renderJob(const PrintJob& job, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return;
  for (int i = 0; i < job.pageCount; ++i) {
    if (i > 0) device.newPage();
    const QImage page = job.page(i);
    if (page.isNull()) continue;
    const QRect area = painter.viewport();
    const QSize size = job.placement == Placement::FitPage
                           ? page.size().scaled(area.size(), Qt::KeepAspectRatio)
                           : QSize(area.width(), int(double(page.height()) * area.width() / page.width()));
    painter.drawImage(QRect(area.topLeft(), size), page);
  }
  painter.end();
}

void printJob(const PrintJob& job, Prompter& prompter, QWidget* parent) {
  if (job.pageCount <= 0) return;
  if (printToPdf()) return writePdf(job, printToPdf()(job.title));
  if (QPrinterInfo::defaultPrinter().isNull()) {
    if (prompter.show("Impresión", "No hay una impresora predeterminada configurada.\r¿Desea guardar \"" + job.title +
                                       "\" como PDF?",
                      PromptButtons::YesNo) != PromptAnswer::Yes)
      return;
    const QString path =
        QFileDialog::getSaveFileName(parent, "Guardar PDF", widgets::inDocuments(job.title + ".pdf"), "PDF (*.pdf)");
    if (!path.isEmpty()) writePdf(job, path);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
  printer.setDocName(job.title);
  renderJob(job, printer);
}

}  // namespace orq::imaging
