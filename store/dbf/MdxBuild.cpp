// Bulk loading: each tag's entries are sorted and written as full leaves left to right,
// then each branch level above them, so a rebuilt index is compact and written in one pass.
#include <algorithm>

#include "store/dbf/MdxFile.h"
#include "store/dbf/MdxFileImpl.h"

namespace orq::dbf {
namespace {

struct Child {
  uint32_t page;
  std::string_view maxKey;
};

class ImageWriter {
 public:
  explicit ImageWriter(std::string& image) : image_(image) {}

  uint32_t nextPage() const { return static_cast<uint32_t>(image_.size() / kMdxPageBytes); }

  // Appends a block and returns its page and a pointer to its bytes.
  std::pair<uint32_t, char*> append() {
    const uint32_t page = nextPage();
    image_.append(kMdxBlockBytes, '\0');
    return {page, image_.data() + image_.size() - kMdxBlockBytes};
  }

 private:
  std::string& image_;
};

void putItem(char* block, const MdxTag& tag, size_t i, uint32_t pointer, std::string_view key) {
  char* item = block + 8 + i * tag.itemLength;
  putLe32(item, pointer);
  std::copy(key.begin(), key.end(), item + 4);
}

// Splits `count` items into groups of at most `most`, as even as can be.
std::vector<size_t> groupSizes(size_t count, size_t most) {
  const size_t groups = std::max<size_t>(1, (count + most - 1) / most);
  std::vector<size_t> sizes(groups, count / groups);
  for (size_t i = 0; i < count % groups; ++i) ++sizes[i];
  return sizes;
}

// Writes one tag's tree and returns its root page. The image grows block by block, so the
// keys carried up to the branches are views into `entries`, never into the image.
uint32_t writeTree(ImageWriter& out, const MdxTag& tag, const std::vector<KeyEntry>& entries) {
  std::vector<Child> level;
  size_t next = 0;
  for (size_t size : groupSizes(entries.size(), tag.maxKeys)) {
    auto [page, block] = out.append();
    putLe32(block, static_cast<uint32_t>(size));
    for (size_t i = 0; i < size; ++i, ++next)
      putItem(block, tag, i, entries[next].recno, entries[next].key);
    level.push_back({page, size ? std::string_view(entries[next - 1].key) : std::string_view()});
  }
  while (level.size() > 1) {
    std::vector<Child> above;
    size_t first = 0;
    for (size_t size : groupSizes(level.size(), tag.maxKeys + 1u)) {
      auto [page, block] = out.append();
      putLe32(block, static_cast<uint32_t>(size - 1));
      for (size_t i = 0; i + 1 < size; ++i)
        putItem(block, tag, i, level[first + i].page, level[first + i].maxKey);
      putLe32(block + 8 + (size - 1) * tag.itemLength, level[first + size - 1].page);
      above.push_back({page, level[first + size - 1].maxKey});
      first += size;
    }
    level = std::move(above);
  }
  return level.front().page;
}

}  // namespace

std::string buildMdxImage(const RawFile& file, MdxHeader& header,
                          std::vector<std::vector<KeyEntry>> entriesPerTag) {
  if (entriesPerTag.size() != header.tags.size())
    file.fail("entries given for " + std::to_string(entriesPerTag.size()) + " tags, the index has " +
              std::to_string(header.tags.size()));
  std::string image(kMdxFirstBlockPage * kMdxPageBytes, '\0');
  ImageWriter out(image);
  for (size_t t = 0; t < header.tags.size(); ++t) {
    MdxTag& tag = header.tags[t];
    tag.itemLength = mdxItemLength(tag.spec.keyLength);
    tag.maxKeys = mdxMaxKeys(tag.itemLength);
    std::vector<KeyEntry>& entries = entriesPerTag[t];
    for (KeyEntry& e : entries) {
      if (e.recno == 0) file.fail("record number 0 cannot be indexed");
      if (tag.spec.type == KeyType::Character) e.key.resize(tag.spec.keyLength, ' ');
      if (e.key.size() != tag.spec.keyLength)
        file.fail("a key of " + std::to_string(e.key.size()) + " bytes for tag " + tag.spec.name);
    }
    const KeyType type = tag.spec.type;
    const auto before = [type](const KeyEntry& a, const KeyEntry& b) {
      const int order = compareKeys(type, a.key, b.key);
      return order != 0 ? order < 0 : a.recno < b.recno;
    };
    // Entries often come sorted already (from the table's own scan): check before sorting.
    if (!std::is_sorted(entries.begin(), entries.end(), before)) std::sort(entries.begin(), entries.end(), before);
    const auto twice = std::adjacent_find(entries.begin(), entries.end(), [type](auto& a, auto& b) {
      return a.recno == b.recno && compareKeys(type, a.key, b.key) == 0;
    });
    if (twice != entries.end())
      file.fail("record " + std::to_string(twice->recno) + " is given twice for tag " + tag.spec.name);

    const uint32_t headerPage = out.append().first;
    tag.headerPage = headerPage;
    tag.root = writeTree(out, tag, entries);
    tag.pages = out.nextPage() - headerPage;
    image.replace(uint64_t{headerPage} * kMdxPageBytes, kMdxBlockBytes, encodeMdxTagHeader(tag));
  }
  header.pageCount = out.nextPage();
  header.firstFree = 0;
  header.freeBlocks = 0;
  image.replace(0, kMdxFirstBlockPage * kMdxPageBytes, encodeMdxHeader(header));
  return image;
}

void MdxFile::rebuild(std::vector<std::vector<KeyEntry>> entriesPerTag) {
  Impl& m = *impl_;
  m.requireWritable();
  MdxHeader header = m.header;
  const std::string image = buildMdxImage(m.file, header, std::move(entriesPerTag));
  m.pager.clear();
  m.file.write(0, image);
  m.file.truncate(image.size());
  m.header = std::move(header);
}

}  // namespace orq::dbf
