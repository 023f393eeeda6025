// libFuzzer target: the WSQ decoder on any bytes. Every input either decodes or is refused
// with WsqError; anything else (a crash, a sanitizer report, another exception) is a bug.
#include <cstddef>
#include <cstdint>

#include "imaging/wsq/Codec.h"
#include "imaging/wsq/WsqError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto image = orq::wsq::decode({data, size});
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) __builtin_trap();
  } catch (const orq::wsq::WsqError&) {
  }
  return 0;
}
