#include "imaging/windows/UImgPrn.h"

#include <QFileInfo>

#include "imaging/pages/TiffPages.h"
#include "imaging/windows/ImagePrinting.h"

namespace orq::imaging {

void printImageFile(const QString& file, const QString& title, Prompter& prompter, QWidget* parent) {
  if (!QFileInfo::exists(file)) return;
  int count = tiffPageCount(file);
  if (count == 0 && readPage(file)) count = 1;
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

void TFImgPrn::ImprimirImagen(const QString& fileName) {
  printImageFile(fileName, QFileInfo(fileName).fileName(), prompter_, this);
  close();
}

}  // namespace orq::imaging
