// The blocks of an MDX file as the B-tree sees them: read once and kept in memory, written
// through to the file as soon as they change, allocated from the free chain or the end of
// the file and given back to the free chain.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "store/dbf/MdxLayout.h"
#include "store/dbf/MdxNode.h"
#include "store/dbf/RawFile.h"

namespace orq::dbf {

class MdxPager {
 public:
  MdxPager(RawFile& file, MdxHeader& header) : file_(&file), header_(&header) {}

  // The block at `page`, read on first use; throws when the page lies outside the file.
  MdxBlock& block(uint32_t page);
  // A node of `tag` at `page`, its entry count checked against the tag's limit.
  MdxNode node(uint32_t page, const MdxTag& tag);
  bool holds(uint32_t page) const;

  void write(uint32_t page);
  uint32_t allocate();
  void release(uint32_t page);
  void writeTagRoot(const MdxTag& tag);

  void clear() { cache_.clear(); }
  const RawFile& file() const { return *file_; }

 private:
  void writeCounts();

  RawFile* file_;
  MdxHeader* header_;
  std::unordered_map<uint32_t, std::unique_ptr<MdxBlock>> cache_;
};

}  // namespace orq::dbf
