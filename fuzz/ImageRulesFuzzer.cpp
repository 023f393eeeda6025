// libFuzzer target for the image rules: the input is an image file as a clerk might load it
// (a scan, a file from elsewhere, a damaged copy). It is written to a private file, its
// properties are read and both rule sets judged; the JPEG table reader also gets the input
// as a stream of its own. Any answer is fine; a crash, a hang or a runaway allocation is a bug.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "imaging/checks/ImageRules.h"
#include "imaging/checks/JpegQuality.h"

namespace {

namespace fs = std::filesystem;

const fs::path& imageFile() {
  static const fs::path file = [] {
    const fs::path dir = fs::temp_directory_path() / ("orq-fuzz-image-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / "scan.tif";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto table = orq::imaging::luminanceTable(bytes)) orq::imaging::estimateJpegQuality(*table);
  std::ofstream(imageFile(), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));
  if (const auto image = orq::imaging::readImageProperties(imageFile())) {
    orq::imaging::cardRuleFailure(*image);
    orq::imaging::documentRuleFailure(*image);
  }
  return 0;
}
