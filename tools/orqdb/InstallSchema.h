// The tables of a current installation: file names, columns in file order, index tags.
#pragma once

#include <string>
#include <vector>

#include "store/dbf/Table.h"

namespace orq::tools {

struct InstalledTable {
  std::string file;  // as the installation spells it, e.g. "PED.DBF"
  dbf::TableDesign design;
};

std::vector<InstalledTable> installSchema();

}  // namespace orq::tools
