// Our engine's share of the benchmark, plus the copy floors measured on its files.
#pragma once

#include <filesystem>

#include "bench/Measure.h"
#include "bench/PedWorkload.h"

namespace orq::bench {

// Works in `folder` (which it fills); steps: append, scan, seek, update, pack, pack.copy,
// reindex.check, reindex.rebuild, reindex.copy.
Timings runDbf(const Workload& work, const std::filesystem::path& folder);

}  // namespace orq::bench
