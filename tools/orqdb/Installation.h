// A new installation in a folder: every table with its index and the index's backup copy,
// the starting rows, and the card template and amputation placeholder.
#pragma once

#include <filesystem>
#include <string>

#include "tools/orqdb/DemoData.h"

namespace orq::tools {

enum class InstallKind { Current, Legacy };

// Whether the folder holds any table (a missing folder holds none).
bool holdsTables(const std::filesystem::path& dir);

// The demo office's installation. Refuses (std::invalid_argument) a folder that already
// holds tables.
void installTables(const std::filesystem::path& dir, InstallKind kind);

// Why the codes cannot make an office's installation, as the offer tells the user (UTF-8);
// empty when they can.
std::string officeCodesFault(const OfficeCodes& office);

// A new office's installation: the same tables, its codes, the reference rows the program
// ships (shippedReferenceFolder()), no demo rows. Refuses a folder that already holds tables.
void installOffice(const std::filesystem::path& dir, const OfficeCodes& office);

}  // namespace orq::tools
