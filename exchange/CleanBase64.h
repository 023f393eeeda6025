// Decoding the commonest base64 text, lines of the 64 letters ending in CRLF or LF and padded
// only at the end, in one table-driven pass; any other text is left to a lenient decoder.
// Internal to the mail transport.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orq::exchange::mime {

// The decoded bytes, or nothing when the text holds another character, padding before its end
// or a number of letters that is not a multiple of four.
std::optional<std::string> decodeCleanBase64(std::string_view text);

}  // namespace orq::exchange::mime
