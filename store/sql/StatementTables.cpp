// Finding table files by the names SQL text uses, and holding them open for one statement.
#include "store/sql/StatementTables.h"

#include "base/FolderFile.h"

namespace orq::sql {

std::optional<std::filesystem::path> tableFile(const std::filesystem::path& folder, std::string_view name) {
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  const bool hasExtension = name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), ".dbf");
  const auto file = folderFile(folder, hasExtension ? std::string(name) : std::string(name) + ".dbf");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

size_t StatementTables::add(const std::filesystem::path& file) {
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i] == file) return i;
  files_.push_back(file);
  open_.emplace_back();
  return files_.size() - 1;
}

dbf::Table& StatementTables::table(size_t index) {
  if (!open_.at(index)) open_[index] = std::make_unique<dbf::Table>(files_[index], dbf::OpenMode::Shared);
  return *open_[index];
}

}  // namespace orq::sql
