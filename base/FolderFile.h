// Names of files in the program folder, matched without regard to case.
// The tables and working files come from a platform where PED.DBF, ped.dbf and Ped.Dbf are
// one file; every open, copy, rename or delete of a folder file looks its name up here first.
#pragma once

#include <filesystem>
#include <string_view>

namespace orq {

// The path of the existing file in `folder` whose name equals `name` ignoring ASCII case;
// `folder / name` (the spelling given) when none exists. An exact match wins over others.
std::filesystem::path folderFile(const std::filesystem::path& folder, std::string_view name);

// Same, for a path whose last component is matched in its parent folder.
std::filesystem::path folderFile(const std::filesystem::path& path);

// True when `a` and `b` are equal ignoring ASCII case.
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace orq
