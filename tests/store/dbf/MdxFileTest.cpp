// The MDX B-tree against a std::multiset model, bulk rebuilds, and files that lie.
#include "store/dbf/MdxFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include "store/dbf/DbfError.h"
#include "tests/store/dbf/MdxTestFiles.h"

namespace orq::dbf {
namespace {

// Index entries in index order, as the model sees them.
struct Model {
  KeyType type;
  // Orders by key under the tag's key type and then by record number, so entries with equal keys
  // stay distinct set members and list in the order the index must match.
  struct Less {
    KeyType type;
    bool operator()(const KeyEntry& a, const KeyEntry& b) const {
      const int order = compareKeys(type, a.key, b.key);
      return order != 0 ? order < 0 : a.recno < b.recno;
    }
  };
  // The comparator is built from the type member, which is declared above the set; with the order
  // reversed the set would copy an uninitialised type.
  std::set<KeyEntry, Less> entries{Less{type}};
  std::vector<KeyEntry> list() const { return {entries.begin(), entries.end()}; }
};

// Few distinct keys, so equal keys run across many pages.
std::string randomKey(KeyType type, std::mt19937& rng) {
  // n runs from -150 to 149, giving 300 distinct keys per type; numeric keys step by a quarter, so
  // n = -150 gives -37.5.
  const int n = static_cast<int>(rng() % 300) - 150;
  if (type == KeyType::Numeric) return numericKey(n / 4.0);
  if (type == KeyType::Date) return dateKey(2451545.0 + n);
  // Character keys shift n to 0..299 so nameKey gets a non-negative number.
  return nameKey(static_cast<uint32_t>(n + 150));
}

void expectSame(const MdxFile& index, size_t tag, const Model& model) {
  // Compares both the full entry list and the structural check, so a tree that lists correctly but
  // has broken pages still fails.
  EXPECT_EQ(index.entries(tag), model.list());
  EXPECT_EQ(index.checkStructure(), std::vector<std::string>{});
}

TEST(MdxFile, CreateGivesEmptyTagsByName) {
  const auto path = scratchMdx("PED.MDX");
  MdxFile::create(path, "PED", threeTags());
  const MdxFile index(path, RawFile::Access::ReadOnly);
  ASSERT_EQ(index.tags().size(), 3u);
  EXPECT_EQ(index.tags()[0].name, "NAME");
  EXPECT_EQ(index.tagIndex("born"), 2u);
  EXPECT_EQ(index.tagIndex("nope"), std::nullopt);
  EXPECT_TRUE(index.entries(1).empty());
  EXPECT_TRUE(index.find(0, "X").empty());
  EXPECT_TRUE(index.checkStructure().empty());
  EXPECT_THROW(MdxFile::create(scratchMdx("BAD.MDX"), "BAD",
                               {{"TOO_LONG_NAME", "A", KeyType::Character, 5}}),
               DbfError);
}

TEST(MdxFile, RandomInsertsAndRemovesMatchTheModel) {
  for (const KeyType type : {KeyType::Character, KeyType::Numeric, KeyType::Date}) {
    SCOPED_TRACE(static_cast<char>(type));
    const auto path = scratchMdx("T.MDX");
    // Only character keys are given a length here; numeric and date specs pass 0.
    const TagSpec spec{"K", "K", type, static_cast<uint16_t>(type == KeyType::Character ? 20 : 0)};
    MdxFile::create(path, "T", {spec});
    MdxFile index(path, RawFile::Access::ReadWrite);
    Model model{type};
    std::mt19937 rng(7);
    uint32_t nextRecno = 1;

    // 20000 inserts over 300 keys give about 67 entries per key, so runs of equal keys span
    // several pages and splits happen inside them.
    for (int i = 0; i < 20000; ++i) {
      const KeyEntry e{randomKey(type, rng), nextRecno++};
      index.insert(0, e.key, e.recno);
      model.entries.insert(e);
    }
    expectSame(index, 0, model);

    // Remove in random order down to a few, mixing in fresh inserts.
    std::vector<KeyEntry> present = model.list();
    std::shuffle(present.begin(), present.end(), rng);
    // The bound stops removal with 50 entries left, and every tenth removal adds a fresh entry, so
    // deletes and inserts interleave while the tree shrinks.
    for (size_t i = 0; i + 50 < present.size(); ++i) {
      index.remove(0, present[i].key, present[i].recno);
      model.entries.erase(present[i]);
      if (i % 10 == 0) {
        const KeyEntry e{randomKey(type, rng), nextRecno++};
        index.insert(0, e.key, e.recno);
        model.entries.insert(e);
      }
    }
    expectSame(index, 0, model);

    // Probes the smallest key; find must return every record number under it in record-number
    // order, as the model lists them.
    const std::string probe = model.entries.begin()->key;
    std::vector<uint32_t> expected;
    for (const KeyEntry& e : model.entries)
      if (compareKeys(type, e.key, probe) == 0) expected.push_back(e.recno);
    EXPECT_EQ(index.find(0, probe), expected);

    // Emptying the tag must leave a tree that still checks sound, also when reopened read-only
    // from disk.
    for (const KeyEntry& e : model.list()) index.remove(0, e.key, e.recno);
    model.entries.clear();
    expectSame(index, 0, model);
    EXPECT_EQ(MdxFile(path, RawFile::Access::ReadOnly).checkStructure(), std::vector<std::string>{});
  }
}

TEST(MdxFile, ExactEntriesAreRequired) {
  const auto path = scratchMdx("T.MDX");
  MdxFile::create(path, "T", threeTags());
  MdxFile index(path, RawFile::Access::ReadWrite);
  index.insert(0, nameKey(1), 5);
  // A duplicate key and record pair, removing a pair that is absent by record or by key, a key of
  // the wrong form for tag 1, and any write through a read-only handle all throw DbfError.
  EXPECT_THROW(index.insert(0, nameKey(1), 5), DbfError);
  EXPECT_THROW(index.remove(0, nameKey(1), 6), DbfError);
  EXPECT_THROW(index.remove(0, nameKey(2), 5), DbfError);
  EXPECT_THROW(index.insert(1, "short", 5), DbfError);
  EXPECT_THROW(MdxFile(path, RawFile::Access::ReadOnly).insert(0, nameKey(3), 1), DbfError);
}

TEST(MdxFile, ReloadSeesAnotherWriter) {
  const auto path = scratchMdx("T.MDX");
  MdxFile::create(path, "T", threeTags());
  MdxFile reader(path, RawFile::Access::ReadOnly);
  EXPECT_TRUE(reader.find(0, nameKey(1)).empty());
  MdxFile writer(path, RawFile::Access::ReadWrite);
  // 2000 equal keys overflow one page; the reader opened before the split must see all of them
  // after reload.
  for (uint32_t r = 1; r <= 2000; ++r) writer.insert(0, nameKey(1), r);  // root splits
  reader.reload();
  EXPECT_EQ(reader.find(0, nameKey(1)).size(), 2000u);
}

TEST(MdxFile, FreedBlocksAreReusedAndScanStartsAtKey) {
  const auto path = scratchMdx("T.MDX");
  MdxFile::create(path, "T", threeTags());
  MdxFile index(path, RawFile::Access::ReadWrite);
  for (uint32_t r = 1; r <= 5000; ++r) index.insert(0, nameKey(r), r);
  // After removing every entry and inserting them again the file must be no larger, so freed
  // blocks are reused before the file is extended.
  const auto grown = std::filesystem::file_size(path);
  for (uint32_t r = 1; r <= 5000; ++r) index.remove(0, nameKey(r), r);
  for (uint32_t r = 1; r <= 5000; ++r) index.insert(0, nameKey(r), r);
  EXPECT_EQ(std::filesystem::file_size(path), grown);
  EXPECT_TRUE(index.checkStructure().empty());

  std::vector<uint32_t> seen;
  // The scan starts at the first key not below the probe and stops when the callback returns
  // false, here after five; the results follow character order, so records 5, 50 and 500 come
  // after 4999.
  index.scan(0, "N4998", [&](std::string_view, uint32_t recno) {
    seen.push_back(recno);
    return seen.size() < 5;
  });
  EXPECT_EQ(seen, (std::vector<uint32_t>{4998, 4999, 5, 50, 500}));
}

TEST(MdxFile, RebuildLoadsSortedTreesAndTruncates) {
  const auto path = scratchMdx("T.MDX");
  MdxFile::create(path, "T", threeTags());
  MdxFile index(path, RawFile::Access::ReadWrite);
  // Grows the file so the rebuild's truncation shows as a smaller size.
  for (uint32_t r = 1; r <= 3000; ++r) index.insert(0, nameKey(r), r);  // grows the file

  std::mt19937 rng(3);
  std::vector<std::vector<KeyEntry>> entries(3);
  Model models[3] = {{KeyType::Character}, {KeyType::Numeric}, {KeyType::Date}};
  for (uint32_t r = 1; r <= 1000; ++r) {
    // r % 97 gives 97 distinct names, about ten records each; numeric keys step by an eighth
    // between -125 and 125; dates span 30 days.
    entries[0].push_back({nameKey(r % 97), r});
    entries[1].push_back({numericKey((static_cast<int>(rng() % 2001) - 1000) / 8.0), r});
    entries[2].push_back({dateKey(2450000.0 + rng() % 30), r});
  }
  for (size_t t = 0; t < 3; ++t) models[t].entries.insert(entries[t].begin(), entries[t].end());
  const auto before = std::filesystem::file_size(path);
  // The lists are not in key order here; rebuild replaces every tag's tree with them, dropping tag
  // 0's 3000 earlier entries, and shortens the file.
  index.rebuild(entries);
  EXPECT_LT(std::filesystem::file_size(path), before);

  MdxFile reopened(path, RawFile::Access::ReadWrite);
  for (size_t t = 0; t < 3; ++t) expectSame(reopened, t, models[t]);
  // A bulk-loaded tree takes ordinary updates.
  reopened.insert(1, numericKey(0.0625), 2000);
  models[1].entries.insert({numericKey(0.0625), 2000});
  reopened.remove(0, nameKey(5), 5);
  models[0].entries.erase({nameKey(5), 5});
  expectSame(reopened, 0, models[0]);
  expectSame(reopened, 1, models[1]);
  // A repeated key and record pair in the input is refused.
  EXPECT_THROW(reopened.rebuild({{{nameKey(1), 1}, {nameKey(1), 1}}, {}, {}}), DbfError);
}

// Bytes of a file, changed in place.
void patch(const std::filesystem::path& path, uint64_t offset, const std::vector<uint8_t>& values) {
  // Opened for both reading and writing so the bytes are overwritten in place; an output-only
  // stream would truncate the file.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  for (uint8_t v : values) f.put(static_cast<char>(v));
}

uint32_t readLe32(const std::filesystem::path& path, uint64_t offset) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  uint8_t b[4] = {};
  f.read(reinterpret_cast<char*>(b), 4);
  // Byte 0 is least significant; b[3] is widened before the 24-bit shift so the top bit does not
  // pass through a signed int.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

std::vector<uint8_t> le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// A two-level tree in tag NAME: returns the first tag header's page and the root page.
std::pair<uint32_t, uint32_t> writeTwoLevelIndex(const std::filesystem::path& path) {
  MdxFile::create(path, "T", threeTags());
  MdxFile index(path, RawFile::Access::ReadWrite);
  for (uint32_t r = 1; r <= 500; ++r) index.insert(0, nameKey(r), r);
  // Reads the first tag header's page from the file header, then the root page from that tag
  // header's first four bytes; page numbers times 512 give byte offsets.
  const uint32_t tagHeader = readLe32(path, 544);
  return {tagHeader, readLe32(path, uint64_t{tagHeader} * 512)};
}

TEST(MdxFile, DamagedHeadersAreRefusedOnOpen) {
  struct Case {
    const char* what;
    uint64_t offset;  // relative to the first tag header when `inTagHeader`
    bool inTagHeader;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"version", 0, false, {3}},
      {"block size", 22, false, {0x00, 0x02}},
      {"tag entry length", 26, false, {16}},
      {"tag count", 28, false, {48, 0}},
      {"page count", 32, false, {0xFF, 0xFF, 0, 0}},
      {"tag header page", 544, false, {0xF0, 0xFF, 0, 0}},
      {"root page", 0, true, {0xF0, 0xFF, 0, 0}},
      {"key length 0", 12, true, {0, 0}},
      {"key length 101", 12, true, {101, 0}},
      {"key item length", 18, true, {28, 0}},
      {"keys per block", 14, true, {0xFF, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = scratchMdx("BAD.MDX");
    const uint32_t tagHeader = writeTwoLevelIndex(path).first;
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The offset is from the file start, or from the first tag header's page when the case lies
    // inside it.
    f.seekp(static_cast<std::streamoff>(c.offset + (c.inTagHeader ? tagHeader * 512ull : 0)));
    f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    f.close();
    try {
      MdxFile index(path, RawFile::Access::ReadOnly);
      ADD_FAILURE() << "opened";
    } catch (const DbfError& e) {
      // The error must name the damaged file.
      EXPECT_NE(std::string(e.what()).find("BAD.MDX"), std::string::npos) << e.what();
    }
  }
  const auto path = scratchMdx("SHORT.MDX");
  writeTwoLevelIndex(path);
  // Cutting the file short leaves pages the header still counts, so opening must fail.
  std::filesystem::resize_file(path, 3000);
  EXPECT_THROW(MdxFile(path, RawFile::Access::ReadOnly), DbfError);
}

TEST(MdxFile, DamagedTreesFailCleanly) {
  struct Case {
    const char* what;
    // Changes the file given the root page; the root is a branch of leaves.
    std::function<void(const std::filesystem::path&, uint32_t root)> damage;
  } cases[] = {
      {"child loops to the root",
       [](auto& path, uint32_t root) { patch(path, root * 512ull + 8, le32(root)); }},
      {"child past the end",
       [](auto& path, uint32_t root) { patch(path, root * 512ull + 8, le32(0x7FFFFFF0)); }},
      {"huge entry count",
       [](auto& path, uint32_t root) { patch(path, root * 512ull, le32(0xFFFFFFFF)); }},
      {"leaf truncated away",
       [](auto& path, uint32_t root) {
         // Cuts the file 100 bytes into the page the patched offset names, so that leaf is
         // incomplete.
         std::filesystem::resize_file(path, readLe32(path, root * 512ull + 8) * 512ull + 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = scratchMdx("BAD.MDX");
    const uint32_t root = writeTwoLevelIndex(path).second;
    c.damage(path, root);
    // Either outcome passes: refusing on open, or opening and then reporting problems in the check
    // and throwing DbfError on every read.
    try {
      MdxFile index(path, RawFile::Access::ReadWrite);
      EXPECT_FALSE(index.checkStructure().empty());
      EXPECT_THROW(index.entries(0), DbfError);
      EXPECT_THROW(index.find(0, nameKey(1)), DbfError);
    } catch (const DbfError&) {
      // Refusing the file on open is as good.
    }
  }
}

}  // namespace
}  // namespace orq::dbf
