// A new installation in a folder: every table with its index and the index's backup copy,
// the demo office's rows, and the card template and amputation placeholder.
#pragma once

#include <filesystem>

namespace orq::tools {

enum class InstallKind { Current, Legacy };

// Refuses (std::invalid_argument) a folder that already holds tables.
void installTables(const std::filesystem::path& dir, InstallKind kind);

}  // namespace orq::tools
