// The reference tables whose rows come with the program (the central registry's codes that
// every office shares): their files, their keys, and the columns of other tables that hold
// their codes, which an update must keep valid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orq::tools {

struct CodeUse {
  std::string file;    // the table holding codes, as the installation spells it
  std::string column;  // the column holding them
};

struct ReferenceTable {
  std::string name;  // the name of its rows' file: prov for prov.csv
  std::string file;  // the table, as the installation spells it
  std::string key;
  std::string description;  // the column a clerk sees in the lists
  std::vector<CodeUse> uses;
};

const std::vector<ReferenceTable>& referenceTables();

// The reference table named `name` (ignoring case); none for another name.
const ReferenceTable* findReferenceTable(std::string_view name);

}  // namespace orq::tools
