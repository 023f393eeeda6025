// Creating the tables of an installation and filling them.
#include "tools/orqdb/Installation.h"

#include <stdexcept>

#include "base/FolderFile.h"
#include "imaging/fingers/InstalledImages.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/Table.h"
#include "tools/orqdb/LegacyInstall.h"

namespace orq::tools {
namespace fs = std::filesystem;

namespace {

fs::path backupIndexName(const fs::path& mdx) {
  return mdx.parent_path() / (mdx.stem().string() + "_bak.mdx");
}

}  // namespace

void installTables(const fs::path& dir, InstallKind kind) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(dir))
    if (equalsNoCase(entry.path().extension().string(), ".dbf"))
      throw std::invalid_argument(dir.string() + " already holds tables");
  auto rows = demoRows();
  auto schema = installSchema();
  if (kind == InstallKind::Legacy) makeLegacy(schema, rows);
  for (const auto& table : schema) {
    const fs::path file = dir / table.file;
    dbf::Table::create(file, table.design);
    {
      dbf::Table t(file, dbf::OpenMode::Exclusive);
      for (const auto& row : rows[table.file]) {
        std::vector<dbf::Value> values(t.fields().size());
        for (const auto& [column, text] : row) {
          const size_t at = t.requireField(column);
          values[at] = dbf::parseValue(t.fields()[at], text);
        }
        t.append(values);
      }
    }
    if (!table.design.tags.empty()) {
      const fs::path mdx = dbf::companionFile(file, ".MDX");
      fs::copy_file(mdx, backupIndexName(mdx), fs::copy_options::overwrite_existing);
    }
  }
  installFingerImages(dir);
}

}  // namespace orq::tools
