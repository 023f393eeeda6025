// The data module's share of data_module_bench and SQLite's reference share. Both work on
// the busy office of OfficeData: the same rows, the same names sought, the same new
// requests saved.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/Measure.h"
#include "bench/OfficeData.h"

namespace orq::bench {

struct DataModuleWork {
  OfficeSize office;
  int starts = 3;            // fresh starts measured (the best counts)
  uint32_t saves = 2000;     // new official requests saved one by one
  uint32_t nameQueries = 20; // of each kind
};

// The surname and first name sought by the i-th names query (a pair some live request has)
// and the surname prefix of the i-th LIKE query ("ALV%").
struct SoughtName {
  std::string surname, name, prefix;
};
std::vector<SoughtName> soughtNames(const DataModuleWork& work);

extern const char* const kNamesQuery;        // local SQL text, parameters :a and :n
extern const char* const kNamesPrefixQuery;  // local SQL text, parameter :p

// dmCreate on fresh copies of `prepared`; steps: start (best), start.worst, start.copy (cp
// of every file of the folder), restart (dmCreate again on the packed folder), restart.copy,
// start.records (official requests left after the pack).
Timings runStartUps(const DataModuleWork& work, const std::filesystem::path& prepared, const std::filesystem::path& scratch);

// After a start on a copy of `prepared`: query.eq, query.eq.rows, query.like,
// query.like.rows through the local SQL, then save, save.number (the numbering's part).
Timings runDataModuleWork(const DataModuleWork& work, const std::filesystem::path& prepared,
                          const std::filesystem::path& scratch);

// The same queries and saves on a native SQLite table holding the live official requests.
Timings runSqliteReference(const DataModuleWork& work, const std::filesystem::path& scratch);

}  // namespace orq::bench
