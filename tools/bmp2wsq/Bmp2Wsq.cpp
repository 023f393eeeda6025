// bmp2wsq BMP WSQ: compresses a finger image (a BMP file, normally 8-bit grey at 500 pixels
// per inch) into a WSQ file at bit rate 0.75. The program's converter, run once per finger
// when the live-scan prints are saved. Exit 0 when the WSQ file was written; a BMP that is
// truncated or whose header contradicts itself is refused (exit 1, the reason on stderr)
// rather than compressed with made-up pixels.
// Ten of these run for every save, so the program does without Qt: it reads the kinds of BMP
// a finger comes in itself and loads its Qt reader (bmp2wsq_qt.so, beside it) only for others.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "base/FolderFile.h"
#include "imaging/bmp/BmpFile.h"
#include "imaging/wsq/Codec.h"
#include "imaging/wsq/Subbands.h"
#include "imaging/wsq/WsqError.h"
#include "tools/bmp2wsq/QtBmpReader.h"

namespace {

// The whole file; nothing when it cannot be opened or is a folder.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::vector<uint8_t>> bytes;
  if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) {
    bytes.emplace();
    uint8_t chunk[1 << 16];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) != 0;) {
      if (got < 0) {
        bytes.reset();
        break;
      }
      bytes->insert(bytes->end(), chunk, chunk + got);
    }
  }
  ::close(fd);
  return bytes;
}

// The grey levels through the Qt reader beside this program; nothing when Qt cannot read the
// file or the reader is missing (said on stderr).
std::optional<orq::bmp::GreyLevels> greyLevelsThroughQt(const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto module = self.parent_path() / kQtBmpReaderFile;
  void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto* entry = library ? reinterpret_cast<decltype(&orqBmpGreyLevels)>(::dlsym(library, kQtBmpReaderEntry)) : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr, "bmp2wsq: este tipo de BMP necesita el lector de Qt %s, que no se puede cargar\n", module.c_str());
    return std::nullopt;
  }
  orq::bmp::GreyLevels grey;
  unsigned char* pixels = entry(bytes.data(), bytes.size(), &grey.width, &grey.height);
  if (pixels == nullptr) return std::nullopt;
  grey.pixels.assign(pixels, pixels + size_t(grey.width) * size_t(grey.height));
  std::free(pixels);
  return grey;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: bmp2wsq BMP WSQ\n");
    return 2;
  }
  const auto bytes = readFile(orq::folderFile(argv[1]));
  if (!bytes) {
    std::fprintf(stderr, "bmp2wsq: no se puede abrir %s\n", argv[1]);
    return 1;
  }
  if (const std::string fault = orq::bmp::fault(*bytes); !fault.empty()) {
    std::fprintf(stderr, "bmp2wsq: %s: %s\n", argv[1], fault.c_str());
    return 1;
  }
  // An image beyond the codec's size goes to Qt too, which refuses the largest before reading
  // them and reads the others for the codec to refuse.
  std::optional<orq::bmp::GreyLevels> grey = orq::bmp::plainGreyLevels(*bytes, orq::wsq::kMaximumPixels);
  if (!grey) grey = greyLevelsThroughQt(*bytes);
  if (!grey) {
    std::fprintf(stderr, "bmp2wsq: %s no es un archivo BMP que se pueda leer\n", argv[1]);
    return 1;
  }
  try {
    const auto wsq = orq::wsq::encode(grey->pixels.data(), grey->width, grey->height, orq::wsq::EncodeOptions{});
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(wsq.data()), std::streamsize(wsq.size())) || !out.flush()) {
      std::fprintf(stderr, "bmp2wsq: no se puede escribir %s\n", argv[2]);
      return 1;
    }
  } catch (const orq::wsq::WsqError& e) {
    std::fprintf(stderr, "bmp2wsq: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
