// Finding and reading the shipped reference rows.
#include "tools/orqdb/ShippedReferences.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/orqdb/Csv.h"
#include "tools/orqdb/ReferenceTables.h"

namespace orq::tools {
namespace fs = std::filesystem;

namespace {

// The table's name gives its CSV file, so prov becomes folder/prov.csv.
fs::path fileOf(const fs::path& folder, const ReferenceTable& table) { return folder / (table.name + ".csv"); }

// A folder qualifies only when every table's CSV is a regular file in it; a folder lacking even
// one is passed over.
bool holdsEveryFile(const fs::path& folder) {
  for (const auto& table : referenceTables())
    if (!fs::is_regular_file(fileOf(folder, table))) return false;
  return true;
}

}  // namespace

// The search climbs from the program's folder to the root, two candidates per level: /usr/bin
// gives /usr/bin/share/..., /usr/bin/data/..., then /usr/share/..., /usr/data/..., then /share/...
// and /data/referencias.
std::vector<fs::path> referenceFolderCandidates(const fs::path& programFolder) {
  std::vector<fs::path> candidates;
  for (fs::path folder = programFolder;; folder = folder.parent_path()) {
    candidates.push_back(folder / "share" / "orq-regional" / "referencias");
    candidates.push_back(folder / "data" / "referencias");
    // The root is its own parent and an empty path is where a relative one runs out, so the loop
    // always ends.
    if (folder == folder.parent_path() || folder.empty()) break;
  }
  return candidates;
}

fs::path shippedReferenceFolder() {
  std::error_code ec;
  // On failure ec is set and the path is empty, so the only candidates are
  // share/orq-regional/referencias and data/referencias relative to the working folder.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path();
  std::string searched;
  for (const auto& folder : referenceFolderCandidates(program)) {
    if (holdsEveryFile(folder)) return folder;
    searched += (searched.empty() ? "" : ", ") + folder.string();
  }
  throw std::runtime_error("no se encontraron las tablas de referencia del programa; se buscó en: " + searched);
}

std::vector<DemoRow> readReferenceRows(const fs::path& file) {
  // Binary mode keeps the bytes as they are for readCsv.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::invalid_argument(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  std::string_view content = text.view();
  // A spreadsheet that saves UTF-8 often puts a byte-order mark first.
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::vector<std::vector<std::string>> lines;
  try {
    // A parse error from readCsv is rethrown with the file's path in front.
    lines = readCsv(content);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(file.string() + ": " + e.what());
  }
  if (lines.empty()) throw std::invalid_argument(file.string() + ": no line naming the columns");
  const std::vector<std::string>& columns = lines.front();
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].empty()) throw std::invalid_argument(file.string() + ": line 1: a column without a name");
    // Each name is compared only with those before it, so a repeat is reported at its second
    // appearance.
    if (std::find(columns.begin(), columns.begin() + long(c), columns[c]) != columns.begin() + long(c))
      throw std::invalid_argument(file.string() + ": line 1: the column " + columns[c] + " is named twice");
  }
  std::vector<DemoRow> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].size() != columns.size())
      throw std::invalid_argument(file.string() + ": line " + std::to_string(i + 1) + ": " +
                                  std::to_string(lines[i].size()) + " values for " + std::to_string(columns.size()) +
                                  " columns");
    DemoRow row;
    for (size_t c = 0; c < columns.size(); ++c) row[columns[c]] = lines[i][c];
    rows.push_back(std::move(row));
  }
  return rows;
}

// The map is keyed by the installation's spelling of the table file, such as "prov.DBF", not by
// the CSV name; any unreadable file throws and stops the whole read.
std::map<std::string, std::vector<DemoRow>> shippedReferenceRows(const fs::path& folder) {
  std::map<std::string, std::vector<DemoRow>> rows;
  for (const auto& table : referenceTables()) rows[table.file] = readReferenceRows(fileOf(folder, table));
  return rows;
}

}  // namespace orq::tools
