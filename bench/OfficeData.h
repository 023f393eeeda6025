// A busy office for the data-module benchmark: the demo installation with many official
// requests (PED.DBF), personal requests (Pedp.DBF) and aliases (sup.dbf) of made-up people,
// every tenth request deleted and waiting for the start-up's pack. Values derive from the
// request number alone, so the SQLite reference gets exactly the same rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/dbf/Table.h"

namespace orq::bench {

struct OfficeSize {
  uint32_t officialRequests = 100000;
  uint32_t personalRequests = 100000;
  uint32_t aliases = 4000;
  uint32_t deleteEvery = 10;  // requests 10, 20, 30... are deleted
};

struct Person {
  std::string surname1, surname2, name1, name2;
  dbf::Date born;
  double document;
  std::string sex;  // "M" or "F"
};

// The person of request `number`; surnames and first names repeat, as in any office.
Person inventedPerson(uint32_t number);

// The official request numbered `number` (its C_PED), in the columns of `fields`.
std::vector<dbf::Value> officialRequest(const std::vector<dbf::FieldDef>& fields, uint32_t number);

// Named values of a request as a clerk types them: what a new official request sets.
struct NamedValue {
  const char* column;
  dbf::Value value;
};
std::vector<NamedValue> typedOfficialRequest(uint32_t number);

// The demo installation in `folder` (which must hold no tables) filled to `size`; the
// sequence numbers continue after the last request.
void installBusyOffice(const std::filesystem::path& folder, const OfficeSize& size);

// Every file of the folder.
std::vector<std::filesystem::path> folderFiles(const std::filesystem::path& folder);

// Replaces `to` with a copy of the folder `from`.
void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orq::bench
