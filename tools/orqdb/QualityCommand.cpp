// orqdb calidad: the NFIQ grade of finger image files (8-bit grey PNG, BMP or TIFF at 500 ppi),
// one line per file: name, grade, status and the quality text the capture window shows.
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdint>
#include <iostream>

#include "imaging/quality/NFIQUtil.h"
#include "tools/orqdb/Commands.h"

namespace orq::tools {
namespace {

// 8-bit grey: a grey image, or 8-bit indexed whose palette holds greys only (grey BMP files).
bool isEightBitGrey(const QImage& image) {
  if (image.format() == QImage::Format_Grayscale8) return true;
  if (image.format() != QImage::Format_Indexed8) return false;
  for (const QRgb colour : image.colorTable())
    if (qRed(colour) != qGreen(colour) || qGreen(colour) != qBlue(colour)) return false;
  return true;
}

}  // namespace

int qualityCommand(const Args& args) {
  expectArgs(args, 1, SIZE_MAX, "orqdb calidad IMAGE...");
  int exitCode = 0;
  for (const std::string& file : args) {
    QImageReader reader(QString::fromStdString(file));
    QImage image = reader.read();
    if (image.isNull()) {
      std::cout << file << "\terror: not a readable image (" << reader.errorString().toStdString() << ")\n";
      exitCode = 1;
      continue;
    }
    if (!isEightBitGrey(image)) {
      std::cout << file << "\terror: not an 8-bit grey image\n";
      exitCode = 1;
      continue;
    }
    int grade = 0;
    const int status = quality::CalcularNFIQ(image, grade);
    std::cout << file << '\t' << grade << '\t' << status << '\t'
              << quality::TextoCalidad(status, grade).toStdString() << '\n';
  }
  return exitCode;
}

}  // namespace orq::tools
