// An installation as an older program version left it: the request tables without the
// columns later versions added, three columns still narrow, the mail password stored in
// clear, and a few requests already registered. Start-up must bring it up to date.
#pragma once

#include "tools/orqdb/DemoData.h"
#include "tools/orqdb/InstallSchema.h"

namespace orq::tools {

void makeLegacy(std::vector<InstalledTable>& schema, std::map<std::string, std::vector<DemoRow>>& rows);

}  // namespace orq::tools
