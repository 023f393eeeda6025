// The memo file (.DBT) beside a table with memo, binary or general columns.
//
// Block 0 is the header: next free block (bytes 0-3), the table's name (8-15), the version
// (16: 3 for dBase III) and the block size (20-21). A record's column holds the number of
// the first block of its memo. dBase III memos run until two 0x1A bytes; dBase IV memos
// start with FF FF 08 00 and a 4-byte length that counts those 8 bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/dbf/RawFile.h"

namespace orq::dbf {

class MemoFile {
 public:
  enum class Style { DBase3, DBase4 };

  static void create(const std::filesystem::path& path, Style style, std::string_view tableName,
                     uint16_t blockSize = 512);
  MemoFile(const std::filesystem::path& path, RawFile::Access access, Style style);

  Style style() const { return style_; }
  uint16_t blockSize() const { return blockSize_; }
  const std::filesystem::path& path() const { return file_.path(); }

  // The memo starting at `block`; throws DbfError when it is not a well-formed memo inside
  // the file.
  std::string read(uint32_t block) const;
  // Stores `bytes` and returns its first block: over the old memo at `oldBlock` when it
  // fits there, else at the end of the file. Empty bytes store nothing and return 0.
  uint32_t write(std::string_view bytes, uint32_t oldBlock);

  // Blocks the memo at `block` occupies (for the table check's overlap test).
  uint32_t blockCount(uint32_t block) const;
  uint32_t endBlock() const;  // first block past the end of the file
  void reload();              // another process may have appended

 private:
  uint32_t append(std::string_view bytes);
  std::string frame(std::string_view bytes) const;

  RawFile file_;
  Style style_;
  uint16_t blockSize_ = 512;
  uint64_t size_ = 0;
};

}  // namespace orq::dbf
