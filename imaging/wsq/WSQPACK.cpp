// The C-shaped interface over the codec: results in malloc'ed buffers, errors as a null
// pointer.
#include "imaging/wsq/WSQPACK.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/wsq/Codec.h"
#include "imaging/wsq/WsqError.h"

namespace orq {
namespace {

unsigned char* copyOut(const std::vector<uint8_t>& bytes) {
  // One byte is allocated for an empty result so that success never hands back null, which callers
  // read as failure.
  auto* out = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (out) std::memcpy(out, bytes.data(), bytes.size());
  return out;
}

template <typename T>
void setIf(T* where, T value) {
  if (where) *where = value;
}

}  // namespace

int WSQPACK_Compress(unsigned char** data, int* size, float bitRate, const unsigned char* pixels,
                     int width, int height, int depth, int ppi, const char* comment) {
  // Without somewhere to put the result nothing can be reported; otherwise both outputs are reset
  // first, so every later failure leaves them null and zero.
  if (!data || !size) return -1;
  *data = nullptr;
  *size = 0;
  // Only 8-bit grey input is accepted.
  if (depth != 8) return -1;
  try {
    wsq::EncodeOptions options{bitRate, ppi, comment ? comment : ""};
    const auto bytes = wsq::encode(pixels, width, height, options);
    *data = copyOut(bytes);
    if (!*data) return -1;
    *size = int(bytes.size());
    return 0;
  } catch (const wsq::WsqError&) {
    return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int WSQPACK_Uncompress(unsigned char** pixels, int* width, int* height, int* depth, int* ppi,
                       int* lossy, const unsigned char* data, int length) {
  if (!pixels) return -1;
  *pixels = nullptr;
  // A negative length is refused before it is converted to size_t, where it would turn into a huge
  // size.
  if (!data || length < 0) return -1;
  try {
    const auto image = wsq::decode({data, size_t(length)});
    *pixels = copyOut(image.pixels);
    if (!*pixels) return -1;
    setIf(width, image.width);
    setIf(height, image.height);
    // Decoding always reports depth 8 and lossy data.
    setIf(depth, 8);
    setIf(ppi, image.ppi);
    setIf(lossy, 1);
    return 0;
  } catch (const wsq::WsqError&) {
    return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void WSQPACK_Free(unsigned char** pointer) {
  if (!pointer) return;
  // The pointer is nulled after freeing, so a second call frees null, which std::free ignores.
  std::free(*pointer);
  *pointer = nullptr;
}

}  // namespace orq
