// Creating the tables of an installation and filling them.
#include "tools/orqdb/Installation.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "base/Cp1252.h"
#include "base/FolderFile.h"
#include "imaging/fingers/InstalledImages.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/Table.h"
#include "tools/orqdb/LegacyInstall.h"
#include "tools/orqdb/ShippedReferences.h"

namespace orq::tools {
namespace fs = std::filesystem;

namespace {

fs::path backupIndexName(const fs::path& mdx) {
  return mdx.parent_path() / (mdx.stem().string() + "_bak.mdx");
}

void writeTables(const fs::path& dir, const std::vector<InstalledTable>& schema,
                 std::map<std::string, std::vector<DemoRow>>& rows) {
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

// A failure part way removes what this installation wrote: a folder never keeps half of one.
void writeInstallation(const fs::path& dir, const std::vector<InstalledTable>& schema,
                       std::map<std::string, std::vector<DemoRow>>& rows) {
  if (holdsTables(dir)) throw std::invalid_argument(dir.string() + " already holds tables");
  fs::create_directories(dir);
  std::set<fs::path> before;
  for (const auto& entry : fs::directory_iterator(dir)) before.insert(entry.path());
  try {
    writeTables(dir, schema, rows);
  } catch (...) {
    std::error_code ec;
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (!before.count(entry.path())) written.push_back(entry.path());
    for (const auto& path : written) fs::remove_all(path, ec);
    throw;
  }
}

bool isCode(const std::string& text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string officeCodesFault(const OfficeCodes& office) {
  if (!isCode(office.regional)) return "El código de la regional debe ser un número.";
  if (!isCode(office.personal)) return "El código de la regional para pedidos personales debe ser un número.";
  if (office.name.empty()) return "Falta el nombre de la regional.";
  if (!utf8ToCp1252(office.name)) return "El nombre de la regional tiene caracteres que las tablas no pueden guardar.";
  return {};
}

bool holdsTables(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (equalsNoCase(entry.path().extension().string(), ".dbf")) return true;
  return false;
}

void installTables(const fs::path& dir, InstallKind kind) {
  auto rows = demoRows();
  auto schema = installSchema();
  if (kind == InstallKind::Legacy) makeLegacy(schema, rows);
  writeInstallation(dir, schema, rows);
}

void installOffice(const fs::path& dir, const OfficeCodes& office) {
  auto rows = officeRows(office);
  rows.merge(shippedReferenceRows(shippedReferenceFolder()));
  writeInstallation(dir, installSchema(), rows);
}

}  // namespace orq::tools
