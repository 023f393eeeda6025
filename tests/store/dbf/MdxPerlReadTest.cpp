// Our MDX files as another engine reads them: Perl's XBase::Index lists each tag of a file
// we wrote, and must see every entry in our order.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "store/dbf/MdxFile.h"
#include "tests/store/dbf/MdxTestFiles.h"

namespace orq::dbf {
namespace {

struct PerlEntry {
  uint32_t recno;
  std::string keyHex;
};

// The tag's entries as Perl lists them: all, or those equal to `seekHex` found by a seek.
std::vector<PerlEntry> perlList(const std::filesystem::path& file, const std::string& tag,
                                const std::string& seekHex = {}) {
  const std::string command =
      "perl '" ORQ_MDX_PERL_SCRIPT "' '" + file.string() + "' '" + tag + "' " + seekHex;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  std::vector<PerlEntry> entries;
  std::istringstream lines(output);
  for (PerlEntry e; lines >> e.recno >> e.keyHex;) entries.push_back(e);
  return entries;
}

std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

TEST(MdxPerlRead, XBaseIndexListsEveryTagInOurOrder) {
  const auto path = scratchMdx("PED.MDX");
  MdxFile::create(path, "PED", threeTags());
  MdxFile index(path, RawFile::Access::ReadWrite);
  std::mt19937 rng(11);
  for (uint32_t r = 1; r <= 6000; ++r) {
    index.insert(0, nameKey(rng() % 2500), r);
    index.insert(1, numericKey((static_cast<int>(rng() % 4001) - 2000) / 16.0), r);
    index.insert(2, dateKey(2440000.0 + rng() % 9000), r);
  }
  for (uint32_t r = 1; r <= 6000; r += 7) {  // removals empty some blocks and move bounds
    for (size_t t = 0; t < 3; ++t) {
      const auto all = index.entries(t);
      const auto it = std::find_if(all.begin(), all.end(), [&](auto& e) { return e.recno == r; });
      index.remove(t, it->key, r);
    }
  }
  ASSERT_TRUE(index.checkStructure().empty());

  for (size_t t = 0; t < 3; ++t) {
    const std::string name = index.tags()[t].name;
    SCOPED_TRACE(name);
    const std::vector<KeyEntry> ours = index.entries(t);
    const std::vector<PerlEntry> perl = perlList(path, name);
    ASSERT_EQ(perl.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(perl[i].recno, ours[i].recno) << "entry " << i;
      ASSERT_EQ(perl[i].keyHex, hex(ours[i].key)) << "entry " << i;
    }
  }

  // Perl's seek goes down the branch keys: they must bound their subtrees as dBase expects.
  for (uint32_t n : {0u, 1u, 777u, 2499u}) {
    std::vector<uint32_t> perlFound;
    for (const PerlEntry& e : perlList(path, "NAME", hex(nameKey(n)))) perlFound.push_back(e.recno);
    EXPECT_EQ(perlFound, index.find(0, nameKey(n))) << n;
  }
}

}  // namespace
}  // namespace orq::dbf
