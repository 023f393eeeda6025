// CSV rows as RFC 4180 writes them: CRLF line ends, a field quoted when it holds a comma,
// a quote or a line break, quotes doubled inside.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orq::tools {

void writeCsvRow(std::ostream& out, const std::vector<std::string>& fields);

}  // namespace orq::tools
