// The shipped reference tables and where their codes are used.
#include "tools/orqdb/ReferenceTables.h"

#include "base/FolderFile.h"

namespace orq::tools {

// The list is built on the first call and the same vector is returned each time, so the pointers
// findReferenceTable hands out stay valid while the program runs. Each entry gives the CSV name,
// the table file, the key and description columns, then every column elsewhere that holds its
// codes.
const std::vector<ReferenceTable>& referenceTables() {
  static const std::vector<ReferenceTable> tables = {
      {"prov", "prov.DBF", "C_PROV", "X_PROV",
       {{"PED.DBF", "C_PROV"}, {"PED.DBF", "C_PROVCI"}, {"Pedp.DBF", "C_PROV_S"}, {"sup.dbf", "C_PROV"},
        {"org.DBF", "C_PROV"}}},
      {"nac", "nac.DBF", "C_NAC", "X_NAC", {{"PED.DBF", "C_NAC"}, {"Pedp.DBF", "C_NAC"}}},
      {"tdoc", "tdoc.DBF", "C_TDOC", "X_TDOC", {{"PED.DBF", "C_TDOC"}, {"Pedp.DBF", "C_TDOC"}}},
      {"tdel", "tdel.dbf", "C_TDEL", "X_TDEL", {{"PED.DBF", "C_TDEL"}}},
      {"expp", "expp.dbf", "C_EXPP", "X_EXPP", {{"Pedp.DBF", "C_EXPP"}}},
  };
  return tables;
}

// A linear search by name that ignores case, so "PROV" finds prov; a name not in the list gives
// nullptr.
const ReferenceTable* findReferenceTable(std::string_view name) {
  for (const auto& table : referenceTables())
    if (equalsNoCase(table.name, name)) return &table;
  return nullptr;
}

}  // namespace orq::tools
