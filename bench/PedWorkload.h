// The work both engines do: PED.DBF's columns as installations lay them out, made-up
// requests to fill it with, the records to look up and change, and the change itself.
// Everything is derived from record numbers and a fixed seed, so both engines get the
// same values in the same order.
#pragma once

#include <cstdint>
#include <vector>

#include "store/dbf/Table.h"

namespace orq::bench {

struct Workload {
  uint32_t records = 100000;
  uint32_t seeks = 100000;
  uint32_t updates = 20000;
  uint32_t deleteEvery = 10;  // pack drops every tenth record
  uint32_t updateBatch = 1000;  // edits prepared ahead of the timed updates
};

dbf::TableDesign pedDesign();

// The request stored as record `recno` (1-based); its key C_PED is `recno`.
std::vector<dbf::Value> pedRequest(const std::vector<dbf::FieldDef>& fields, uint32_t recno);

// A clerk's edit of a request: a new request number and a few answered-request columns.
void answerRequest(const std::vector<dbf::FieldDef>& fields, std::vector<dbf::Value>& values, uint32_t newKey);

// The edited requests for changed[first, first + count), the i-th getting updatedKey(i).
// Built a batch at a time so that the benchmark's own data does not swell peak memory.
std::vector<std::vector<dbf::Value>> answeredRequests(const std::vector<dbf::FieldDef>& fields, const Workload& work,
                                                      const std::vector<uint32_t>& changed, size_t first, size_t count);

// `count` record numbers in 1..records, in a fixed random order, without repeats while
// count <= records.
std::vector<uint32_t> shuffledRecnos(uint32_t records, uint32_t count, uint32_t seed);

// The key given to the `index`-th updated record; above every original key.
inline uint32_t updatedKey(const Workload& work, uint32_t index) { return work.records + 1 + index; }

}  // namespace orq::bench
