// The rows an installation starts with: a new office's settings, sequences and the program's
// own code tables, and for the demo the reference tables of an invented office besides.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orq::tools {

using DemoRow = std::map<std::string, std::string>;  // column -> value in the text form

// The codes a new office gives when its installation is made.
struct OfficeCodes {
  std::string regional;  // c_reg: the office's code for official requests
  std::string personal;  // c_regp: its code for personal requests
  std::string name;      // x_reg: its name, as printed
  bool operator==(const OfficeCodes&) const = default;
};

// Rows per table file name (as spelled by installSchema()).
std::map<std::string, std::vector<DemoRow>> officeRows(const OfficeCodes& office);
std::map<std::string, std::vector<DemoRow>> demoRows();

}  // namespace orq::tools
