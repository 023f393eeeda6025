// wsq2bmp WSQ BMP: decodes a WSQ file into an 8-bit grey BMP file, for administrators and
// tests. Exit 0 when the BMP file was written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/FolderFile.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/wsq/Codec.h"
#include "imaging/wsq/WsqError.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: wsq2bmp WSQ BMP\n");
    return 2;
  }
  std::ifstream in(orq::folderFile(argv[1]), std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "wsq2bmp: no se puede abrir %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  try {
    const auto image = orq::wsq::decode(file);
    if (!orq::writeGreyBmp(image.pixels.data(), image.width, image.height, argv[2])) {
      std::fprintf(stderr, "wsq2bmp: no se puede escribir %s\n", argv[2]);
      return 1;
    }
  } catch (const orq::wsq::WsqError& e) {
    std::fprintf(stderr, "wsq2bmp: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
