// libFuzzer target for the look at a raw mail message's structure that runs before the MIME
// library parses it (exchange/MimeShape.h): the scan must end on any input, and a message it
// lets through must never make the library nest deeper than the multipart fields counted, nor
// build more parts than the dash lines and those fields allow, whatever boundaries the library
// reads; those are the bounds the scan promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "exchange/MimeShape.h"
#include "tests/exchange/LibraryShape.h"

using namespace orq::exchange::mime;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const MessageShape counted = ScanMessageShape(raw);
  if (!MessageShapeRefusal(raw).isEmpty()) return 0;
  if (counted.depth > kMostNestingLevels || counted.parts > kMostParts || counted.multipartFields > kMostParts ||
      counted.dashLines > kMostDashLines)
    std::abort();
  try {
    vmime::message message;
    message.parse(raw);
    const MessageShape built = LibraryShape(message);
    if (built.depth > counted.multipartFields || built.parts > counted.dashLines + counted.multipartFields) std::abort();
  } catch (const std::exception&) {
    // an orderly refusal of a malformed message
  }
  return 0;
}
