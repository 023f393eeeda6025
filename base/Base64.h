// Base64 (RFC 4648, with padding), used where binary bytes travel as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orq {

std::string base64Encode(std::string_view bytes);
// Empty when the text is not valid Base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace orq
