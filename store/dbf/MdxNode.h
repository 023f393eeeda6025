// One block of a tag's B-tree as dBase IV lays it out: an entry count, a spare word, then
// items of (pointer, key). In a leaf the pointers are record numbers and the word after the
// last item is zero; in a branch they are child pages and the word after the last item is
// the rightmost child, whose keys are above every key of the block.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/dbf/MdxBytes.h"
#include "store/dbf/MdxLayout.h"

namespace orq::dbf {

// A block's bytes with room for one item more than fits, so an insert can overflow
// before the split divides the block.
struct MdxBlock {
  std::array<uint8_t, kMdxBlockBytes + 128> bytes{};
};

class MdxNode {
 public:
  MdxNode(MdxBlock& block, const MdxTag& tag) : b_(block.bytes.data()), tag_(&tag) {}

  uint32_t count() const { return getLe32(b_); }
  bool isLeaf() const { return pointer(count()) == 0; }
  // Pointer i; in a branch i == count() is the rightmost child.
  uint32_t pointer(uint32_t i) const { return getLe32(item(i)); }
  std::string_view key(uint32_t i) const {
    return {reinterpret_cast<const char*>(item(i) + 4), tag_->spec.keyLength};
  }
  uint32_t children() const { return count() + 1; }

  void setPointer(uint32_t i, uint32_t value) { putLe32(item(i), value); }
  void setKey(uint32_t i, std::string_view key) { std::memcpy(item(i) + 4, key.data(), key.size()); }

  // Puts (pointer, key) before item i, shifting the rest and the rightmost pointer along.
  void insert(uint32_t i, uint32_t pointer, std::string_view key) {
    const uint32_t n = count();
    std::memmove(item(i + 1), item(i), (n - i) * tag_->itemLength + 4);
    std::memset(item(i), 0, tag_->itemLength);
    setPointer(i, pointer);
    setKey(i, key);
    putLe32(b_, n + 1);
  }

  // Takes out item i (in a branch: child i and its key).
  void erase(uint32_t i) {
    const uint32_t n = count();
    std::memmove(item(i), item(i + 1), (n - i - 1) * tag_->itemLength + 4);
    putLe32(b_, n - 1);
    clearFrom(n - 1, 4);
  }

  // Takes out a branch's rightmost child: the child before it becomes the rightmost.
  void dropRightmost() {
    const uint32_t n = count();
    putLe32(b_, n - 1);
    clearFrom(n - 1, 4);
  }

  // Zeroes the block from item i's key (or from item i when `keep` is 0) to the end.
  void clearFrom(uint32_t i, uint32_t keep) {
    uint8_t* from = item(i) + keep;
    std::memset(from, 0, static_cast<size_t>(b_ + kMdxBlockBytes + 128 - from));
  }

  void clear() { std::memset(b_, 0, kMdxBlockBytes + 128); }

  // Moves the upper half of an overfull node into the empty node `right` and returns the
  // largest key left here, which the parent keeps as this node's bound. A branch gives up
  // its middle key: the child under it becomes this node's rightmost child.
  std::string splitTo(MdxNode& right) {
    const uint32_t n = count();
    const bool leaf = isLeaf();
    const uint32_t kept = leaf ? (n + 1) / 2 : n / 2;
    const uint32_t movedFrom = leaf ? kept : kept + 1;
    std::string bound(key(leaf ? kept - 1 : kept));
    std::memcpy(right.item(0), item(movedFrom), (n - movedFrom) * tag_->itemLength + 4);
    putLe32(right.b_, n - movedFrom);
    putLe32(b_, kept);
    clearFrom(kept, leaf ? 0 : 4);
    return bound;
  }

 private:
  uint8_t* item(uint32_t i) { return b_ + 8 + static_cast<size_t>(i) * tag_->itemLength; }
  const uint8_t* item(uint32_t i) const { return b_ + 8 + static_cast<size_t>(i) * tag_->itemLength; }

  uint8_t* b_;
  const MdxTag* tag_;
};

}  // namespace orq::dbf
