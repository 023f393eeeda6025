#include "exchange/MimeSimpleMultipart.h"

#include <cstring>
#include <vmime/contentTypeField.hpp>

#include "exchange/MimeShape.h"

namespace orq::exchange::mime {
namespace {

constexpr std::string_view kCrlf = "\r\n";

// True when every CR is followed by LF and every LF follows a CR (memchr: one fast pass each).
bool onlyCrlfLineEnds(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))); ++at)
    if (at == begin || at[-1] != '\r') return false;
  for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\r', size_t(end - at)))); ++at)
    if (at + 1 == end || at[1] != '\n') return false;
  return true;
}

// A leaf part: the library reads its header, and its content is kept as it stands, encoded as
// the header says (7bit without a Content-Transfer-Encoding field), as the library keeps it.
// Only a part without a blank line is read whole by the library.
std::shared_ptr<vmime::bodyPart> partOf(std::string_view text) {
  auto part = std::make_shared<vmime::bodyPart>();
  const size_t headerEnd = text.find("\r\n\r\n");
  if (headerEnd == std::string_view::npos || text.starts_with(kCrlf)) {
    part->parse(std::string(text));
    return part;
  }
  part->getHeader()->parse(std::string(text.substr(0, headerEnd + 2)));
  if (headerEnd + 4 == text.size()) return part;  // no content: the library's empty one
  vmime::encoding encoding(vmime::encodingTypes::SEVEN_BIT);
  if (const auto field = part->getHeader()->findField(vmime::fields::CONTENT_TRANSFER_ENCODING))
    encoding = *field->getValue<vmime::encoding>();
  part->getBody()->setContents(
      std::make_shared<vmime::stringContentHandler>(std::string(text.substr(headerEnd + 4)), encoding));
  return part;
}

}  // namespace

std::shared_ptr<vmime::message> parseSimpleMultipart(std::string_view raw, const MessageShape& shape) {
  if (shape.depth != 1 || shape.multipartFields != 1 || !onlyCrlfLineEnds(raw)) return nullptr;
  const size_t headerEnd = raw.find("\r\n\r\n");
  if (headerEnd == std::string_view::npos || raw.substr(0, 2) == kCrlf) return nullptr;

  auto message = std::make_shared<vmime::message>();
  message->getHeader()->parse(std::string(raw.substr(0, headerEnd + 2)));
  const auto type = message->getHeader()->findField<vmime::contentTypeField>(vmime::fields::CONTENT_TYPE);
  if (!type || type->getValue<vmime::mediaType>()->getType() != vmime::mediaTypes::MULTIPART || !type->hasBoundary())
    return nullptr;
  const std::string boundary = type->getBoundary();
  if (boundary.empty()) return nullptr;
  const std::string delimiter = "--" + boundary;
  const std::string closing = delimiter + "--";

  // The delimiter lines of the body, each as the offsets of its start and of the next line.
  const std::string_view body = raw.substr(headerEnd + 4);
  struct Line {
    size_t start, next;
  };
  std::vector<Line> delimiters;
  bool closed = false;
  for (size_t start = 0; start < body.size();) {
    size_t end = body.find(kCrlf, start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view line = body.substr(start, end - start);
    if (line.starts_with(delimiter)) {
      if (closed || (line != delimiter && line != closing)) return nullptr;
      closed = line == closing;
      delimiters.push_back({start, std::min(end + 2, body.size())});
    }
    start = end + 2;
  }
  if (!closed || delimiters.size() < 2) return nullptr;

  for (size_t i = 0; i + 1 < delimiters.size(); ++i) {
    const size_t from = delimiters[i].next, to = delimiters[i + 1].start;
    if (to < from + 2) return nullptr;  // an empty part: the library's own reading decides
    const auto part = partOf(body.substr(from, to - 2 - from));  // the CRLF before a delimiter is its own
    if (!part->getHeader()->hasField(vmime::fields::CONTENT_TYPE)) return nullptr;
    message->getBody()->appendPart(part);
  }
  // Adding a part gives the body a fresh boundary when the library finds it unusable.
  if (type->getBoundary() != boundary) return nullptr;
  return message;
}

}  // namespace orq::exchange::mime
