// The fixed parts of an MDX file: the file header with its tag table (the first four
// 512-byte pages) and each tag's header block, read with full validation and written the
// way dBase IV writes them. Pages are numbered in 512-byte units; every block is two pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/dbf/MdxFile.h"
#include "store/dbf/RawFile.h"

namespace orq::dbf {

constexpr uint32_t kMdxPageBytes = 512;
constexpr uint32_t kMdxBlockBytes = 1024;
constexpr uint32_t kMdxBlockPages = 2;
constexpr uint32_t kMdxFirstBlockPage = 4;  // after the file header and tag table
constexpr size_t kMdxMaxTags = 47;
constexpr uint16_t kMdxMaxKeyLength = 100;

struct MdxTag {
  TagSpec spec;
  uint32_t headerPage = 0;
  uint32_t root = 0;
  uint32_t pages = 0;         // pages the tag uses, its header included
  uint16_t itemLength = 0;    // record number + key, rounded up to four bytes
  uint16_t maxKeys = 0;       // entries a block holds, keeping room for a branch's last pointer
};

struct MdxHeader {
  std::string dbfName;
  std::array<uint8_t, 3> created{};  // years since 1900, month, day
  uint32_t pageCount = 0;            // pages in the file
  uint32_t firstFree = 0;            // head of the chain of free blocks, 0 when none
  uint32_t freeBlocks = 0;
  std::vector<MdxTag> tags;
};

uint16_t mdxItemLength(uint16_t keyLength);
uint16_t mdxMaxKeys(uint16_t itemLength);

// Checks a caller's tag list (names, lengths, count) and returns it normalised.
std::vector<TagSpec> checkedTagSpecs(const RawFile& file, std::vector<TagSpec> specs);

// The first four pages: header and tag table.
std::string encodeMdxHeader(const MdxHeader& header);
// Bytes 32..43 of the header: page count, free chain head, free block count.
std::string encodeMdxCounts(const MdxHeader& header);
// One tag's header block.
std::string encodeMdxTagHeader(const MdxTag& tag);
// The root page and page count at the start of a tag header.
std::string encodeMdxTagRoot(const MdxTag& tag);

// Reads and validates the header, the tag table and every tag header.
MdxHeader readMdxHeader(const RawFile& file);

std::array<uint8_t, 3> mdxToday();

}  // namespace orq::dbf
