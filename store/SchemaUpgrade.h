// The schema upgrade run at every start: the columns later versions added to the request
// tables, added where missing, and three columns widened in place. A current installation
// is left byte for byte as it is and only read under shared opens, so a workstation starts
// while others work on the same folder.
#pragma once

#include <filesystem>
#include <vector>

#include "base/Prompter.h"

namespace orq::store {

// The columns the upgrade adds: table file (as the upgrade names it) and column.
struct UpgradeColumn {
  const char* file;
  const char* column;
};
std::vector<UpgradeColumn> upgradeColumns();

// Throws (std::exception) when a step whose failure is not reported by a message fails.
void upgradeSchema(const std::filesystem::path& folder, Prompter& prompter);

}  // namespace orq::store
