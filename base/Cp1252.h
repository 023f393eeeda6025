// Windows-1252 text, the encoding of every text stored in the program folder's files.
// In memory the program works with UTF-8; these two conversions sit at the file boundary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orq {

// UTF-8 to Windows-1252. Empty when the text holds a character that Windows-1252 cannot
// represent, or is not valid UTF-8.
std::optional<std::string> utf8ToCp1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same value, so no byte is ever lost.
std::string cp1252ToUtf8(std::string_view cp1252);

}  // namespace orq
