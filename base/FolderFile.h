// Names of files in the program folder, matched without regard to case.
// The tables and working files come from a platform where PED.DBF, ped.dbf and Ped.Dbf are
// one file; every open, copy, rename or delete of a folder file looks its name up here first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orq {

// The path of the existing file in `folder` whose name equals `name` ignoring ASCII case;
// `folder / name` (the spelling given) when none exists. An exact match wins over others.
std::filesystem::path folderFile(const std::filesystem::path& folder, std::string_view name);

// Same, for a path whose last component is matched in its parent folder.
std::filesystem::path folderFile(const std::filesystem::path& path);

// The files of a folder listed once, for work that looks up thousands of names (the purge of
// per-request files): one directory scan instead of one per name.
class FolderListing {
 public:
  explicit FolderListing(const std::filesystem::path& folder);
  // Every file whose name equals `name` ignoring ASCII case.
  std::vector<std::filesystem::path> matches(std::string_view name) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::pair<std::string, std::string>> byLowerName_;  // (lower-case name, name), sorted
};

// True when `a` and `b` are equal ignoring ASCII case.
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace orq
