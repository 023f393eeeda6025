// SQLite's share of the benchmark: the same columns, values and steps in a native table.
#pragma once

#include <filesystem>

#include "bench/Measure.h"
#include "bench/PedWorkload.h"

namespace orq::bench {

// Works in `folder`; steps: append (one transaction per row), append.batched (one
// transaction for all), scan, seek, update, pack (VACUUM), reindex.check (integrity_check),
// reindex.rebuild (REINDEX).
Timings runSqlite(const Workload& work, const std::filesystem::path& folder);

}  // namespace orq::bench
