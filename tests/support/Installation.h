// An installed program folder for tests of the data module: the demo installation in a
// temporary folder, a data module over it, and helpers to read and plant records.
#pragma once

#include <map>
#include <string>

#include "store/UdmReg.h"
#include "store/dbf/Table.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"
#include "tools/orqdb/Installation.h"

namespace orq::test {

class Installation {
 public:
  explicit Installation(tools::InstallKind kind = tools::InstallKind::Current) {
    tools::installTables(folder.path(), kind);
  }

  // Every file of the folder with its bytes, those of its work folders included.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
      if (entry.is_regular_file())
        files[std::filesystem::relative(entry.path(), folder.path()).string()] = readFile(entry.path());
    return files;
  }

  // Stores a setting of `amb` (an existing key).
  void setSetting(const std::string& key, const std::string& value) const {
    dbf::Table amb(folder / "amb.dbf", dbf::OpenMode::Shared);
    const uint32_t row = amb.seek("C_AMB", key).front();
    auto values = amb.read(row).values;
    values[1] = value;
    amb.update(row, values);
  }

  // Appends a record; columns by name, values as the engine takes them.
  void plant(const std::string& file, const std::map<std::string, dbf::Value>& columns) const {
    dbf::Table table(folder / file, dbf::OpenMode::Shared);
    std::vector<dbf::Value> values(table.fields().size());
    for (const auto& [name, value] : columns) values[table.requireField(name)] = value;
    table.append(values);
  }

  TempFolder folder;
  ScriptedPrompter prompter;
};

}  // namespace orq::test
