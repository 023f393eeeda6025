// A quick reading of the commonest message shape, one multipart body of leaf parts with every
// line ending in CRLF (the central office's answers): the parts are cut at their boundary
// lines here and only each part's header and content are left to the MIME library, which
// otherwise searches the boundary through every byte of the message a few at a time.
// Anything less plain is left to the library's own reading. Internal to the mail transport.
#pragma once

#include <memory>
#include <string_view>
#include <vmime/vmime.hpp>

#include "exchange/MimeShape.h"

namespace orq::exchange::mime {

// The message as the library would read it, or null when its shape is not the plain one: a
// single multipart level with a boundary parameter, CRLF line ends only, every line that
// starts with "--" and the boundary being exactly a delimiter, a closing delimiter last, and a
// Content-Type field in every part. `shape` is the message's (ScanMessageShape).
std::shared_ptr<vmime::message> parseSimpleMultipart(std::string_view raw, const MessageShape& shape);

}  // namespace orq::exchange::mime
