// Block cache and block allocation of the MDX file. A freed block keeps the next free
// block's page in its second word, as dBase chains them.
#include "store/dbf/MdxPager.h"

#include <string>

namespace orq::dbf {

// A page is a valid block start only from kMdxFirstBlockPage up to the last page where a whole
// block of kMdxBlockPages pages still fits below pageCount. allocate also uses this test to drop a
// free-chain link that points nowhere.
bool MdxPager::holds(uint32_t page) const {
  return page >= kMdxFirstBlockPage && page <= header_->pageCount - kMdxBlockPages;
}

MdxBlock& MdxPager::block(uint32_t page) {
  // A cached block is returned as it is, so all callers share one in-memory copy per page. Each
  // block has its own heap allocation, so the reference stays valid while the map grows, until
  // clear().
  if (const auto found = cache_.find(page); found != cache_.end()) return *found->second;
  if (!holds(page)) file_->fail("index page " + std::to_string(page) + " lies outside the file");
  auto fresh = std::make_unique<MdxBlock>();
  // Pages and blocks differ in size: the offset counts pages of kMdxPageBytes while kMdxBlockBytes
  // are read. Widening to 64 bits first keeps a large page number from overflowing.
  file_->read(uint64_t{page} * kMdxPageBytes, fresh->bytes.data(), kMdxBlockBytes);
  return *cache_.emplace(page, std::move(fresh)).first->second;
}

MdxNode MdxPager::node(uint32_t page, const MdxTag& tag) {
  MdxBlock& b = block(page);
  // The first little-endian word of a node block is its entry count. A count above the tag's
  // maxKeys marks the page as damaged before MdxNode ever relies on it.
  const uint32_t count = getLe32(b.bytes.data());
  if (count > tag.maxKeys)
    file_->fail("index page " + std::to_string(page) + " of tag " + tag.spec.name + " holds " +
                std::to_string(count) + " entries, more than " + std::to_string(tag.maxKeys));
  return MdxNode(b, tag);
}

void MdxPager::write(uint32_t page) {
  const MdxBlock& b = block(page);
  file_->write(uint64_t{page} * kMdxPageBytes,
               std::string_view(reinterpret_cast<const char*>(b.bytes.data()), kMdxBlockBytes));
}

uint32_t MdxPager::allocate() {
  // Page 0 in firstFree means the free chain is empty.
  uint32_t page = header_->firstFree;
  if (page != 0) {
    MdxBlock& b = block(page);
    const uint32_t next = getLe32(b.bytes.data() + 4);
    header_->firstFree = holds(next) ? next : 0;
    // The guard keeps a count that is already zero from wrapping around.
    if (header_->freeBlocks > 0) --header_->freeBlocks;
    b.bytes.fill(0);
  } else {
    // With no free block, the block goes at the old end of the file. A zeroed block is cached
    // without a read, since the file does not hold it yet.
    page = header_->pageCount;
    header_->pageCount += kMdxBlockPages;
    cache_[page] = std::make_unique<MdxBlock>();
  }
  // Both paths write the block and the counts at once, so the allocation is in the file before the
  // caller uses the page.
  write(page);
  writeCounts();
  return page;
}

void MdxPager::release(uint32_t page) {
  MdxBlock& b = block(page);
  b.bytes.fill(0);
  // The freed block goes to the front of the chain, so the next allocate reuses it first.
  putLe32(b.bytes.data() + 4, header_->firstFree);
  header_->firstFree = page;
  ++header_->freeBlocks;
  write(page);
  writeCounts();
}

void MdxPager::writeTagRoot(const MdxTag& tag) {
  file_->write(uint64_t{tag.headerPage} * kMdxPageBytes, encodeMdxTagRoot(tag));
}

// The free-block and page counts sit at byte 32 of the header.
void MdxPager::writeCounts() { file_->write(32, encodeMdxCounts(*header_)); }

}  // namespace orq::dbf
