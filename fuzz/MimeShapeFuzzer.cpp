// libFuzzer target for the look at a raw mail message's structure that runs before the MIME
// library parses it (exchange/MimeShape.h): the scan must end on any input, and a message it
// lets through must never make the library nest deeper than the multipart fields counted, nor
// build more parts than the dash lines and those fields allow, whatever boundaries the library
// reads; those are the bounds the scan promises. A message the quick reading of plain
// multipart mail accepts (exchange/MimeSimpleMultipart.h) must yield the same parts, names,
// types and contents as the library's reading of the whole message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "exchange/MimeMessage.h"
#include "exchange/MimeShape.h"
#include "exchange/MimeSimpleMultipart.h"
#include "tests/exchange/LibraryShape.h"

using namespace orq::exchange::mime;

namespace {

void expectSameParts(const std::shared_ptr<vmime::message>& quick, const std::shared_ptr<vmime::message>& library) {
  const auto quickParts = leafParts(quick), libraryParts = leafParts(library);
  if (quickParts.size() != libraryParts.size()) std::abort();
  for (size_t i = 0; i < quickParts.size(); ++i) {
    if (quickParts[i].filename != libraryParts[i].filename || quickParts[i].contentType != libraryParts[i].contentType ||
        quickParts[i].attachment != libraryParts[i].attachment || partBytes(quickParts[i]) != partBytes(libraryParts[i]))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const MessageShape counted = ScanMessageShape(raw);
  if (!MessageShapeRefusal(raw).isEmpty()) return 0;
  if (counted.depth > kMostNestingLevels || counted.parts > kMostParts || counted.multipartFields > kMostParts ||
      counted.dashLines > kMostDashLines)
    std::abort();
  try {
    const auto library = std::make_shared<vmime::message>();
    library->parse(raw);
    const MessageShape built = LibraryShape(*library);
    if (built.depth > counted.multipartFields || built.parts > counted.dashLines + counted.multipartFields) std::abort();
    if (const auto quick = parseSimpleMultipart(raw, counted)) expectSameParts(quick, library);
  } catch (const std::exception&) {
    // an orderly refusal of a malformed message
  }
  return 0;
}
