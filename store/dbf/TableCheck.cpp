// The table check: everything that can be wrong with a table's files, reported line by line.
#include <algorithm>
#include <map>

#include "store/dbf/DbfError.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/Table.h"

namespace orq::dbf {
namespace {

// Caps how many lines one kind of problem may add; the rest of that kind are only counted.
constexpr size_t kMostProblemsPerKind = 20;

// Reads a memo pointer as decimal digits and skips blanks and NULs wherever they fall. Any other
// character, or a value past 0x7FFFFFFF, gives UINT32_MAX, which the check reports as "not a
// number". For example " 12" gives block 12, and an all-blank field gives 0, meaning no memo.
uint32_t memoBlockOf(std::string_view raw) {
  uint32_t block = 0;
  for (char c : raw) {
    if (c >= '0' && c <= '9') block = block * 10 + uint32_t(c - '0');
    else if (c != ' ' && c != '\0') return UINT32_MAX;
    if (block > 0x7FFFFFFF) return UINT32_MAX;
  }
  return block;
}

// Collects problems, keeping at most a screenful of each kind.
class Problems {
 public:
  explicit Problems(std::string file) : file_(std::move(file)) {}
  // Every problem is counted by its kind, but only the first 20 of a kind keep their text. With 25
  // bad flags, 20 lines are kept and take() adds one line saying 5 more.
  void add(const std::string& kind, const std::string& text) {
    if (++counts_[kind] <= kMostProblemsPerKind) lines_.push_back(file_ + ": " + text);
  }
  // Summary lines come after all kept lines, one for each overflowing kind, in the map's
  // alphabetical order of kinds.
  std::vector<std::string> take() {
    for (const auto& [kind, count] : counts_)
      if (count > kMostProblemsPerKind)
        lines_.push_back(file_ + ": " + std::to_string(count - kMostProblemsPerKind) + " more problems of the kind: " + kind);
    return std::move(lines_);
  }

 private:
  std::string file_;
  std::map<std::string, size_t> counts_;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> Table::check() {
  Problems problems(path().filename().string());
  const uint64_t size = dbf_.size();
  // The offset where record recordCount+1 would start, which is just past the last record the
  // header counts.
  const uint64_t end = header_.recordOffset(header_.recordCount + 1);
  if (header_.transactionOpen) problems.add("transaction", "an interrupted change has not been repaired");
  // Only one byte past the records is allowed, and only when it is the 0x1A end-of-file mark. Size
  // end or end+1 with 0x1A passes, while end+2 reports 2 bytes.
  if (size > end + 1 || (size == end + 1 && dbf_.read(end, 1)[0] != 0x1A))
    problems.add("size", "the file holds " + std::to_string(size - end) + " bytes past its last record");

  // Memo ranges, to find records that share or overlap memo blocks.
  std::vector<std::pair<uint32_t, uint32_t>> memoRanges;
  scan([&](uint32_t recno, const RecordView& view) {
    const std::string where = "record " + std::to_string(recno);
    const char flag = view.bytes()[0];
    if (flag != ' ' && flag != '*') problems.add("flag", where + ": deleted flag is neither blank nor '*'");
    for (size_t i = 0; i < header_.fields.size(); ++i) {
      const FieldDef& f = header_.fields[i];
      if (isMemoType(f.type)) {
        // Block 0 means the record has no memo for this column and is skipped.
        const uint32_t block = memoBlockOf(view.raw(i));
        if (block == UINT32_MAX) {
          problems.add("memo", where + ", " + f.name + ": memo pointer is not a number");
          continue;
        }
        if (block == 0) continue;
        try {
          // Reading the memo checks that its block can be read. Only readable memos enter
          // memoRanges, as the half-open range [block, block + blockCount).
          memo_->read(block);
          memoRanges.emplace_back(block, block + memo_->blockCount(block));
        } catch (const DbfError& e) {
          problems.add("memo", where + ", " + f.name + ": " + e.what());
        }
        continue;
      }
      try {
        // Every non-memo column must decode. Any std::exception from decodeField becomes one
        // "value" problem, and the remaining columns are still checked.
        decodeField(f, view.raw(i));
      } catch (const std::exception& e) {
        problems.add("value", where + ": " + e.what());
      }
    }
    return true;
  });
  // After sorting by start block, each range needs comparing only with the one before it. For
  // (5,8) then (7,9), 7 < 8, so block 7 is reported.
  std::sort(memoRanges.begin(), memoRanges.end());
  for (size_t i = 1; i < memoRanges.size(); ++i)
    if (memoRanges[i].first < memoRanges[i - 1].second)
      problems.add("memo", "two records share memo block " + std::to_string(memoRanges[i].first));

  if (mdx_) {
    for (const auto& line : mdx_->checkStructure()) problems.add("index", "index: " + line);
    const auto expected = expectedEntries();
    // Indexed by record number, with slot 0 unused. It lets entries of deleted records be dropped
    // before comparison.
    std::vector<bool> deleted(header_.recordCount + 1, false);
    scan([&](uint32_t recno, const RecordView& view) {
      deleted[recno] = view.deleted();
      return true;
    });
    for (size_t t = 0; t < expected.size(); ++t) {
      const std::string tag = "tag " + mdx_->tags()[t].name + ": ";
      std::vector<KeyEntry> actual = mdx_->entries(t);
      // Entries of deleted records are tolerated (dBase itself keeps them until a pack).
      std::erase_if(actual, [&](const KeyEntry& e) { return e.recno <= header_.recordCount && deleted[e.recno]; });
      // Only a tag that differs from the expected entries is diagnosed further.
      if (actual == expected[t]) continue;
      std::map<uint32_t, size_t> seen;
      for (const auto& e : actual) {
        if (e.recno == 0 || e.recno > header_.recordCount)
          problems.add("index", tag + "entry for record " + std::to_string(e.recno) + ", which does not exist");
        else ++seen[e.recno];
      }
      std::map<uint32_t, std::string> expectedKey;
      for (const auto& e : expected[t]) expectedKey[e.recno] = e.key;
      // Each live record must appear exactly once in the tag.
      for (const auto& [recno, key] : expectedKey) {
        const size_t n = seen.count(recno) ? seen[recno] : 0;
        if (n == 0) problems.add("index", tag + "record " + std::to_string(recno) + " is missing");
        else if (n > 1) problems.add("index", tag + "record " + std::to_string(recno) + " appears " + std::to_string(n) + " times");
      }
      for (const auto& e : actual)
        if (expectedKey.count(e.recno) && expectedKey[e.recno] != e.key)
          problems.add("index", tag + "record " + std::to_string(e.recno) + " is filed under a wrong key");
      std::vector<uint32_t> actualOrder, expectedOrder;
      for (const auto& e : actual) actualOrder.push_back(e.recno);
      for (const auto& e : expected[t]) expectedOrder.push_back(e.recno);
      // Order is reported only when the same records appear, each the right number of times, in
      // another order. Missing or repeated records were already reported above.
      if (actualOrder.size() == expectedOrder.size() && actualOrder != expectedOrder &&
          std::is_permutation(actualOrder.begin(), actualOrder.end(), expectedOrder.begin()))
        problems.add("index", tag + "records are out of key order");
    }
  }
  return problems.take();
}

}  // namespace orq::dbf
