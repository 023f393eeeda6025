// Printing of images: every page of an image on its own sheet, either fitted into the
// printable area (documents, answers) or at the top left filling the page width with its
// proportions kept (the card). The default printer takes the sheets; without one the clerk
// may keep them as a PDF instead, so nothing is lost.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "base/Prompter.h"

class QPagedPaintDevice;
class QWidget;

namespace orq::imaging {

enum class Placement { FitPage, PageWidth };

struct PrintJob {
  QString title;
  int pageCount = 0;
  std::function<QImage(int page)> page;  // 0-based
  Placement placement = Placement::FitPage;
};

// Draws every page of the job on a device already set up (A4, its own margins).
void renderJob(const PrintJob& job, QPagedPaintDevice& device);

// Sends the job to the default printer (or offers the PDF).
void printJob(const PrintJob& job, Prompter& prompter, QWidget* parent = nullptr);

// Where printing goes instead of a printer: a PDF file chosen by this hook from the job's
// title (the command line, the demo and the tests); empty: the printer.
std::function<QString(const QString& title)>& printToPdf();

}  // namespace orq::imaging
