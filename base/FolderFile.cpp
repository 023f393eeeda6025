// Case-insensitive look-up of a file name in one folder.
#include "base/FolderFile.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace orq {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerName(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered) c = lower(c);
  return lowered;
}

}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

FolderListing::FolderListing(const std::filesystem::path& folder) : folder_(folder) {
  // readdir and plain names: a path per entry cost more than the scan itself.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") byLowerName_.emplace_back(lowerName(name), std::string(name));
  }
  std::sort(byLowerName_.begin(), byLowerName_.end());
}

std::vector<std::filesystem::path> FolderListing::matches(std::string_view name) const {
  std::vector<std::filesystem::path> found;
  const std::string lowered = lowerName(name);
  auto it = std::lower_bound(byLowerName_.begin(), byLowerName_.end(), lowered,
                             [](const auto& entry, const std::string& key) { return entry.first < key; });
  for (; it != byLowerName_.end() && it->first == lowered; ++it) found.push_back(folder_ / it->second);
  return found;
}

std::filesystem::path folderFile(const std::filesystem::path& folder, std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path given = folder / fs::path(std::string(name));
  std::error_code ec;
  if (fs::exists(given, ec)) return given;
  // Read with readdir: the names are compared where they lie, with no path built per entry (a
  // folder of thousands of files is scanned for every new file the reception writes).
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return given;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (candidate != "." && candidate != ".." && equalsNoCase(candidate, name)) return folder / candidate;
  }
  return given;
}

std::filesystem::path folderFile(const std::filesystem::path& path) {
  return folderFile(path.parent_path(), path.filename().string());
}

}  // namespace orq
