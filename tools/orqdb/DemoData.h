// The rows a new installation starts with: settings, sequences and reference tables. All
// names are invented for the demo office.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orq::tools {

using DemoRow = std::map<std::string, std::string>;  // column -> value in the text form

// Rows per table file name (as spelled by installSchema()).
std::map<std::string, std::vector<DemoRow>> demoRows();

}  // namespace orq::tools
