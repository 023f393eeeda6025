// libFuzzer target for the CSV reader of reference-row files (orqdb referencias reads files an
// administrator is handed): every input either becomes rows or is refused with
// std::invalid_argument; a crash, a hang or a runaway allocation is a bug.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "tools/orqdb/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    orq::tools::readCsv(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
