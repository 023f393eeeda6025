// The header of a DBF file: the fixed 32-byte prefix and the field descriptors.
//
// Bytes the engine maintains after every write: 1-3 date of last update, 4-7 record count,
// 14 "incomplete transaction" (set while a write is under way, so that a process killed in
// the middle is noticed and repaired by the next opener), 16-19 a change counter in the
// multi-user area (lets a process that shares the table know whether its cached index pages
// are still current), 28 production-index flag. Every other byte is left as found.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/dbf/Field.h"

namespace orq::dbf {

constexpr size_t kMaxFieldName = 10;

enum class DbfLevel { DBase3, DBase4 };  // dBase V files are level-4 files for our purposes

struct DbfHeader {
  uint8_t version = 0x03;
  Date lastUpdate{};
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  bool transactionOpen = false;
  uint32_t changeCounter = 0;
  bool productionIndex = false;
  uint8_t languageDriver = 0;
  std::vector<FieldDef> fields;

  bool hasMemoFields() const;
  // dBase III memo files end each memo with two 0x1A; dBase IV ones carry a length.
  bool usesDBase3Memo() const { return (version & 0x0F) == 3 && (version & 0x80) != 0; }
  int fieldIndex(std::string_view name) const;  // case-insensitive; -1 when absent
  uint64_t recordOffset(uint32_t recno) const { return headerLength + uint64_t(recno - 1) * recordLength; }
};

// Parses and validates the header bytes (at least the whole header; `fileSize` is the size
// of the file). Throws DbfError naming `path` on anything inconsistent.
DbfHeader parseDbfHeader(const std::filesystem::path& path, std::string_view bytes, uint64_t fileSize);

// The complete header of a new table: prefix, descriptors with their offsets, terminator.
// Fills in the offsets, header length and record length of `header`.
std::string buildDbfHeader(DbfHeader& header);

// The 32-byte prefix as it must be after a write, keeping the unknown bytes of `old`.
std::string patchDbfPrefix(std::string old, const DbfHeader& header);

// A column name as the file stores it: upper-case, cut to 10 characters.
std::string storedFieldName(std::string_view name);

// Checks a new table's columns: names, types, widths and decimals that dBase accepts.
// Throws std::invalid_argument naming the bad column.
void validateFieldDefs(const std::vector<FieldDef>& fields);

Date today();

}  // namespace orq::dbf
