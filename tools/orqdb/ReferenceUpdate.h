// Bringing an installation's reference table up to a new set of rows from the central office,
// without leaving any request with a code its tables no longer know.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/dbf/Field.h"
#include "tools/orqdb/DemoData.h"
#include "tools/orqdb/ReferenceTables.h"

namespace orq::tools {

// A row the new set leaves out that stays because its code is still in use.
struct KeptCode {
  std::string code;
  std::string description;  // as a clerk sees it in the lists
  std::string usedBy;       // "PED.DBF C_PROV", the first use found
};

struct ReferenceUpdate {
  size_t written = 0;  // rows of the new set: changed, added or already as given
  size_t removed = 0;  // rows left out of the new set and used nowhere
  std::vector<KeptCode> kept;
};

// A new set of rows checked against its table in an installation, ready to be written.
struct CheckedReferences {
  const ReferenceTable* table;
  std::map<std::string, std::vector<dbf::Value>> rows;  // by code, in the key column's text form
};

// Checks `rows` against `table` in the installation `dir` without writing: throws
// std::invalid_argument for an unknown column, a value the column cannot hold, a blank or
// repeated code.
CheckedReferences checkReferenceRows(const std::filesystem::path& dir, const ReferenceTable& table,
                                     const std::vector<DemoRow>& rows);

// Makes the table's rows those of `set`: a row whose code the set holds takes its values, a
// code new to the table is added, a code left out is removed unless a request (or a body, for
// provinces) still uses it.
ReferenceUpdate replaceReferenceRows(const std::filesystem::path& dir, const CheckedReferences& set);

}  // namespace orq::tools
