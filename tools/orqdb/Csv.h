// CSV rows as RFC 4180 writes them: CRLF line ends, a field quoted when it holds a comma,
// a quote or a line break, quotes doubled inside. The reader also takes bare LF line ends.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orq::tools {

void writeCsvRow(std::ostream& out, const std::vector<std::string>& fields);

// Every row of `text`; a last line without its line end is a row too. Throws
// std::invalid_argument naming the line of a quoted field that never ends or of a quote
// inside a field that was not quoted.
std::vector<std::vector<std::string>> readCsv(std::string_view text);

}  // namespace orq::tools
