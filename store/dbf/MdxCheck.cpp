// The deep check of an MDX file: every tag's tree walked in key order with each block
// entered at most once, then the free chain, reporting what it finds instead of throwing.
#include <optional>
#include <unordered_set>

#include "store/dbf/DbfError.h"
#include "store/dbf/MdxFile.h"
#include "store/dbf/MdxFileImpl.h"

namespace orq::dbf {
namespace {

// Further problems are dropped once this many are stored, which also ends the free-chain walk.
constexpr size_t kMaxProblems = 100;

// One instance per tag. `seen` is shared by all tags and the free chain, so a page reached from
// two places is reported whichever tree or chain meets it second.
class TreeCheck {
 public:
  TreeCheck(MdxPager& pager, const MdxTag& tag, std::unordered_set<uint32_t>& seen,
            std::vector<std::string>& problems)
      : pager_(pager), tag_(tag), seen_(seen), problems_(problems) {}

  void run() { visit(tag_.root, 0, "the tag header"); }

 private:
  void report(const std::string& what) {
    if (problems_.size() < kMaxProblems) problems_.push_back("tag " + tag_.spec.name + ": " + what);
  }

  // Checks the subtree under `page` and returns its largest key (none when it is empty).
  std::optional<std::string> visit(uint32_t page, size_t depth, const std::string& from) {
    const std::string where = "page " + std::to_string(page);
    // Each failed check reports and answers "no largest key", so the parent goes on with its other
    // children instead of stopping.
    if (!pager_.holds(page)) return report(where + " named by " + from + " lies outside the file"), std::nullopt;
    if (depth >= kMdxMaxDepth) return report(where + " is deeper than any sound tree"), std::nullopt;
    // The page is marked before its block is read, so a pointer loop ends at its second visit.
    if (!seen_.insert(page).second) return report(where + " is reached twice"), std::nullopt;
    std::optional<MdxNode> found;
    try {
      found = pager_.node(page, tag_);
    } catch (const DbfError& e) {
      // An unreadable block becomes a problem line instead of ending the whole check.
      return report(e.what()), std::nullopt;
    }
    const MdxNode& node = *found;
    if (!node.isLeaf()) return visitBranch(node, depth, where);

    // Every leaf must lie at the depth of the first leaf met.
    if (leafDepth_ && *leafDepth_ != depth) report(where + " is a leaf at another depth than the others");
    leafDepth_ = depth;
    // Only the root, at depth 0, may be an empty leaf; that is an empty tag.
    if (node.count() == 0 && depth > 0) report(where + " is an empty leaf");
    for (uint32_t i = 0; i < node.count(); ++i) {
      const std::string_view key = node.key(i);
      const uint32_t recno = node.pointer(i);
      if (recno == 0) report(where + " holds record number 0");
      // previous_ carries over from leaf to leaf, so order is checked across the whole tag. Equal
      // keys need strictly rising record numbers, which also catches a duplicated entry.
      if (previous_) {
        const int order = compareKeys(tag_.spec.type, previous_->first, key);
        if (order > 0 || (order == 0 && previous_->second >= recno))
          report(where + " entry " + std::to_string(i) + " is out of order");
      }
      previous_.emplace(std::string(key), recno);
    }
    if (node.count() == 0) return std::nullopt;
    return std::string(node.key(node.count() - 1));
  }

  // A branch has count keys and count + 1 pointers. Key i must equal the largest key under pointer
  // i; the rightmost child has no key, and its largest key is returned as the branch's own.
  std::optional<std::string> visitBranch(const MdxNode& node, size_t depth, const std::string& where) {
    std::optional<std::string> largest;
    for (uint32_t i = 0; i <= node.count(); ++i) {
      largest = visit(node.pointer(i), depth + 1, where);
      if (i == node.count()) break;
      if (!largest)
        report(where + " key " + std::to_string(i) + " bounds an empty subtree");
      else if (compareKeys(tag_.spec.type, *largest, node.key(i)) != 0)
        report(where + " key " + std::to_string(i) + " is not the largest key of its child");
    }
    return largest;
  }

  MdxPager& pager_;
  const MdxTag& tag_;
  std::unordered_set<uint32_t>& seen_;
  std::vector<std::string>& problems_;
  std::optional<size_t> leafDepth_;
  std::optional<std::pair<std::string, uint32_t>> previous_;
};

}  // namespace

std::vector<std::string> MdxFile::checkStructure() const {
  const Impl& m = *impl_;
  std::vector<std::string> problems;
  std::unordered_set<uint32_t> seen;
  if (m.file.size() < uint64_t{m.header.pageCount} * kMdxPageBytes)
    problems.push_back("the file is shorter than its header's page count");
  for (const MdxTag& tag : m.header.tags)
    if (!seen.insert(tag.headerPage).second)
      problems.push_back("tag " + tag.spec.name + ": its header page is used twice");
  for (const MdxTag& tag : m.header.tags) TreeCheck(m.pager, tag, seen, problems).run();

  // The next free page is the little-endian word at offset 4 of each free block, and 0 ends the
  // chain.
  for (uint32_t page = m.header.firstFree; page != 0 && problems.size() < kMaxProblems;) {
    if (!m.pager.holds(page)) {
      problems.push_back("free page " + std::to_string(page) + " lies outside the file");
      break;
    }
    if (!seen.insert(page).second) {
      problems.push_back("free page " + std::to_string(page) + " is also in use or listed twice");
      break;
    }
    try {
      page = getLe32(m.pager.block(page).bytes.data() + 4);
    } catch (const DbfError& e) {
      problems.push_back(e.what());
      break;
    }
  }
  return problems;
}

}  // namespace orq::dbf
