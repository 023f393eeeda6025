// bmp2wsq BMP WSQ: compresses a finger image (a BMP file, normally 8-bit grey at 500 pixels
// per inch) into a WSQ file at bit rate 0.75. The program's converter, run once per finger
// when the live-scan prints are saved. Exit 0 when the WSQ file was written; a BMP that is
// truncated or whose header contradicts itself is refused (exit 1, the reason on stderr)
// rather than compressed with made-up pixels.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>
#include <fstream>

#include "base/FolderFile.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/wsq/Codec.h"
#include "imaging/wsq/WsqError.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bmp2wsq BMP WSQ\n");
    return 2;
  }
  const auto bmp = orq::folderFile(argv[1]);
  QFile file(QString::fromStdString(bmp.string()));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "bmp2wsq: cannot open %s\n", argv[1]);
    return 1;
  }
  const QByteArray bytes = file.readAll();
  if (const QString fault = orq::BmpFault(bytes); !fault.isEmpty()) {
    std::fprintf(stderr, "bmp2wsq: %s: %s\n", argv[1], fault.toLocal8Bit().constData());
    return 1;
  }
  QImage image;
  if (!image.loadFromData(bytes, "BMP")) {
    std::fprintf(stderr, "bmp2wsq: %s is not a BMP file it can read\n", argv[1]);
    return 1;
  }
  try {
    const auto pixels = orq::greyPixels(image);
    const auto wsq = orq::wsq::encode(pixels.data(), image.width(), image.height(), orq::wsq::EncodeOptions{});
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(wsq.data()), std::streamsize(wsq.size())) || !out.flush()) {
      std::fprintf(stderr, "bmp2wsq: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const orq::wsq::WsqError& e) {
    std::fprintf(stderr, "bmp2wsq: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
