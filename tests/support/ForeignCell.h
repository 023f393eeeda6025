// A cell written by another dBase program in a form its column cannot hold ("ab12" in a
// number), straight into the table file, past the engine that would refuse it.
#pragma once

#include <fstream>
#include <string>

#include "store/dbf/Table.h"

namespace orq::test {

inline void writeForeignCell(const std::filesystem::path& dbf, uint32_t recno, const char* column,
                             const std::string& bytes) {
  uint64_t at = 0;
  {
    dbf::Table table(dbf, dbf::OpenMode::Shared);
    at = table.header().recordOffset(recno) + table.fields()[table.requireField(column)].offset;
  }
  std::fstream file(dbf, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(std::streamoff(at));
  file.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace orq::test
