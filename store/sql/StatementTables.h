// The tables one SQL statement works on. Each is opened (shared) when the statement first
// needs it and closed when the statement ends: other code packs a table exclusively right
// after a DELETE, so no handle may outlive its statement.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "store/dbf/Table.h"

namespace orq::sql {

// The table file `name` stands for in `folder`: the name itself when it ends in ".dbf",
// otherwise the name with ".dbf" added, matched ignoring case. Nothing when there is none.
std::optional<std::filesystem::path> tableFile(const std::filesystem::path& folder, std::string_view name);

class StatementTables {
 public:
  // Index of `file` among the statement's tables, adding it when new.
  size_t add(const std::filesystem::path& file);
  dbf::Table& table(size_t index);

  // Records found by seeks or visited by scans so far; shows whether an index was used.
  uint64_t recordsVisited = 0;

 private:
  std::vector<std::filesystem::path> files_;
  std::vector<std::unique_ptr<dbf::Table>> open_;
};

}  // namespace orq::sql
