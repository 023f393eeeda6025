#include "imaging/windows/UImgPrn.h"

#include <QFileInfo>

#include "imaging/checks/TiffDecoding.h"
#include "imaging/pages/TiffPages.h"
#include "imaging/windows/ImagePrinting.h"

namespace orq::imaging {
namespace {

// Why the file's pages cannot all be printed; empty when they can (`count` set to how many).
QString unprintable(const QString& file, int& count) {
  count = tiffPageCount(file);
  if (count == 0) {
    if (!readPage(file)) return "no es una imagen que se pueda leer";
    count = 1;
    return {};
  }
  if (const QString failure = TiffDecodingFailure(file.toStdString()); !failure.isEmpty()) return failure;
  for (int page = 0; page < count; ++page)
    if (!readPage(file, page)) return QString("la página %1 no se puede leer").arg(page + 1);
  return {};
}

}  // namespace

void printImageFile(const QString& file, const QString& title, Prompter& prompter, QWidget* parent) {
  if (!QFileInfo::exists(file)) return;
  int count = 0;
  if (const QString failure = unprintable(file, count); !failure.isEmpty())
    return prompter.message("No se puede imprimir \"" + title + "\": " + failure + ".");
  printJob({title, count,
            [file](int page) {
              PixPtr pix = readPage(file, page);
              return pix ? toQImage(*pix) : QImage();
            }},
           prompter, parent);
}

TFImgPrn::TFImgPrn(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
  setWindowTitle("Impresión de Imagen");
}

void TFImgPrn::ImprimirImagen(const QString& fileName, const QString& title) {
  printImageFile(fileName, title, prompter_, this);
  close();
}

}  // namespace orq::imaging
