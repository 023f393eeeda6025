// State of an open MDX file shared by the files that implement MdxFile: the validated
// header, the block cache and the B-tree walks the operations are built from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/dbf/MdxFile.h"
#include "store/dbf/MdxLayout.h"
#include "store/dbf/MdxPager.h"

namespace orq::dbf {

// Deeper than any real tree (a 100-byte key still fans out nine ways); a walk that goes
// further is going round a loop of pages.
constexpr size_t kMdxMaxDepth = 32;

struct MdxStep {
  uint32_t page = 0;
  uint32_t index = 0;  // entry in a leaf, child in a branch
};

struct MdxEntryRef {
  std::string_view key;
  uint32_t recno = 0;
};

struct MdxFile::Impl {
  Impl(const std::filesystem::path& path, RawFile::Access access);

  void load();
  const MdxTag& tag(size_t index) const;
  std::string normalized(const MdxTag& tag, std::string_view key) const;
  int compare(const MdxTag& tag, std::string_view a, std::string_view b) const {
    return compareKeys(tag.spec.type, a, b);
  }

  // Path to the first entry not below (key, recno); recno 0 stands below every record.
  std::vector<MdxStep> descend(const MdxTag& tag, std::string_view key, uint32_t recno) const;
  // The largest entry under `page`, none when its leaf is empty.
  std::optional<MdxEntryRef> lastEntry(const MdxTag& tag, uint32_t page) const;
  // Visits entries in order from the position `path` leads to.
  void walk(const MdxTag& tag, std::vector<MdxStep> path,
            const std::function<bool(std::string_view, uint32_t)>& visit) const;
  void refreshBounds(const MdxTag& tag, const MdxStep& step);
  void requireWritable() const;

  std::filesystem::path path;
  RawFile::Access access;
  RawFile file;
  MdxHeader header;
  std::vector<TagSpec> specs;
  mutable MdxPager pager;
};

// Sorts each tag's entries and lays the whole file out: header, then per tag its header
// block and its tree, leaves first and the root last. Updates `header` to match.
std::string buildMdxImage(const RawFile& file, MdxHeader& header,
                          std::vector<std::vector<KeyEntry>> entriesPerTag);

}  // namespace orq::dbf
