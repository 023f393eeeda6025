// Opening an MDX file and keeping each tag's B-tree in order as entries come and go. A
// branch key is the largest key under its child, so a search for a key alone goes down the
// first child whose key is not below it, as every dBase reader does. Equal keys are ordered
// by record number; to place (key, record) among equal keys the search also looks at the
// last record under a child, found by following rightmost pointers down to its leaf.
#include "store/dbf/MdxFile.h"

#include <algorithm>
#include <cctype>

#include "store/dbf/DbfError.h"
#include "store/dbf/MdxFileImpl.h"

namespace orq::dbf {

// load runs in the body, after file and pager exist, and fills the header the pager was given by
// reference.
MdxFile::Impl::Impl(const std::filesystem::path& p, RawFile::Access a)
    : path(p), access(a), file(p, a), pager(file, header) {
  load();
}

// The pager's cached blocks are dropped before the header is re-read, so no block from before a
// reload is served. specs is rebuilt because tags() returns it.
void MdxFile::Impl::load() {
  pager.clear();
  header = readMdxHeader(file);
  specs.clear();
  for (const MdxTag& t : header.tags) specs.push_back(t.spec);
}

const MdxTag& MdxFile::Impl::tag(size_t index) const {
  if (index >= header.tags.size()) file.fail("no tag number " + std::to_string(index));
  return header.tags[index];
}

// Character keys are cut or space-padded to keyLength; with keyLength 4, "ab" becomes "ab  " and
// "abcdef" becomes "abcd". Other key types must already have exactly keyLength bytes.
std::string MdxFile::Impl::normalized(const MdxTag& t, std::string_view key) const {
  if (t.spec.type == KeyType::Character) {
    std::string padded(key.substr(0, t.spec.keyLength));
    padded.resize(t.spec.keyLength, ' ');
    return padded;
  }
  if (key.size() != t.spec.keyLength)
    file.fail("a key of " + std::to_string(key.size()) + " bytes for tag " + t.spec.name +
              ", whose keys have " + std::to_string(t.spec.keyLength));
  return std::string(key);
}

void MdxFile::Impl::requireWritable() const {
  if (access != RawFile::Access::ReadWrite) file.fail("index is open read-only");
}

// Follows each branch's rightmost pointer, pointer(count), down to a leaf and takes its last
// entry, or nothing if that leaf is empty. More than kMdxMaxDepth levels is treated as a loop.
std::optional<MdxEntryRef> MdxFile::Impl::lastEntry(const MdxTag& t, uint32_t page) const {
  for (size_t depth = 0; depth < kMdxMaxDepth; ++depth) {
    const MdxNode node = pager.node(page, t);
    if (node.isLeaf()) {
      if (node.count() == 0) return std::nullopt;
      return MdxEntryRef{node.key(node.count() - 1), node.pointer(node.count() - 1)};
    }
    page = node.pointer(node.count());
  }
  file.fail("tag " + t.spec.name + ": index pages form a loop");
}

// Binary search in each node for the first key not below `key`, giving a root-to-leaf path of
// (page, index). With recno 0 this lands on the first of equal keys. Otherwise equal keys are
// split by record number: directly in a leaf, or in a branch by the last record under the child.
std::vector<MdxStep> MdxFile::Impl::descend(const MdxTag& t, std::string_view key,
                                            uint32_t recno) const {
  std::vector<MdxStep> path;
  uint32_t page = t.root;
  while (path.size() < kMdxMaxDepth) {
    const MdxNode node = pager.node(page, t);
    uint32_t low = 0, high = node.count();
    const bool leaf = node.isLeaf();
    while (low < high) {
      const uint32_t mid = (low + high) / 2;
      const int order = compare(t, node.key(mid), key);
      bool below = order < 0;
      if (order == 0 && recno != 0) {
        if (leaf) {
          below = node.pointer(mid) < recno;
        } else {
          const auto last = lastEntry(t, node.pointer(mid));
          // An empty child counts as below, so the search moves past it.
          below = !last || last->recno < recno;
        }
      }
      (below ? low = mid + 1 : high = mid);
    }
    path.push_back({page, low});
    if (leaf) return path;
    // low may equal count here, which selects the rightmost pointer.
    page = node.pointer(low);
  }
  file.fail("tag " + t.spec.name + ": index pages form a loop");
}

// In a leaf, step.index is the next entry to visit; in a branch, it is the next child to enter.
// `up` pops a finished node and advances its parent, and visit returning false stops the walk at
// once.
void MdxFile::Impl::walk(const MdxTag& t, std::vector<MdxStep> path,
                         const std::function<bool(std::string_view, uint32_t)>& visit) const {
  // A sound tree enters each block once; more entries than blocks means pages are shared.
  size_t entered = 0;
  const size_t blocks = header.pageCount / kMdxBlockPages;
  const auto up = [&] {
    path.pop_back();
    if (!path.empty()) ++path.back().index;
  };
  while (!path.empty()) {
    MdxStep& step = path.back();
    const MdxNode node = pager.node(step.page, t);
    if (node.isLeaf()) {
      if (step.index >= node.count()) {
        up();
      } else {
        if (!visit(node.key(step.index), node.pointer(step.index))) return;
        ++step.index;
      }
      continue;
    }
    // Index count + 1 means all count + 1 children are done.
    if (step.index > node.count()) {
      up();
      continue;
    }
    // Entering more branch children than the file has blocks can only happen if pages repeat.
    if (path.size() >= kMdxMaxDepth || ++entered > blocks)
      file.fail("tag " + t.spec.name + ": index pages form a loop");
    path.push_back({node.pointer(step.index), 0});
  }
}

// After entries left the subtree under `step`, its own key and its left neighbour's may be
// above what they now bound.
void MdxFile::Impl::refreshBounds(const MdxTag& t, const MdxStep& step) {
  MdxNode node = pager.node(step.page, t);
  bool changed = false;
  // Looks at the key at step.index and the one left of it. The i < count test skips the rightmost
  // pointer, which has no key. Each is reset to its child's actual last key, and the block is
  // written only if one changed.
  for (uint32_t i = step.index == 0 ? 0 : step.index - 1; i <= step.index && i < node.count(); ++i) {
    const auto last = lastEntry(t, node.pointer(i));
    if (last && compare(t, last->key, node.key(i)) != 0) {
      const std::string key(last->key);
      node.setKey(i, key);
      changed = true;
    }
  }
  if (changed) pager.write(step.page);
}

void MdxFile::create(const std::filesystem::path& path, std::string_view dbfName,
                     const std::vector<TagSpec>& tags) {
  RawFile file = RawFile::create(path);
  MdxHeader header;
  header.dbfName = std::string(dbfName);
  header.created = mdxToday();
  for (const TagSpec& spec : checkedTagSpecs(file, tags)) header.tags.push_back({.spec = spec});
  // The new file holds every tag with an empty tree, from empty entry lists.
  file.write(0, buildMdxImage(file, header, std::vector<std::vector<KeyEntry>>(tags.size())));
}

MdxFile::MdxFile(const std::filesystem::path& path, RawFile::Access access)
    : impl_(std::make_unique<Impl>(path, access)) {}
MdxFile::~MdxFile() = default;
MdxFile::MdxFile(MdxFile&&) noexcept = default;
MdxFile& MdxFile::operator=(MdxFile&&) noexcept = default;

const std::filesystem::path& MdxFile::path() const { return impl_->path; }
const std::vector<TagSpec>& MdxFile::tags() const { return impl_->specs; }

// Names compare case-insensitively byte by byte, and the first match wins.
std::optional<size_t> MdxFile::tagIndex(std::string_view name) const {
  const auto& specs = impl_->specs;
  for (size_t i = 0; i < specs.size(); ++i) {
    if (std::equal(specs[i].name.begin(), specs[i].name.end(), name.begin(), name.end(),
                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                               std::toupper(static_cast<unsigned char>(b)); }))
      return i;
  }
  return std::nullopt;
}

// Descending with recno places the entry among equal keys by record number, so an exact (key,
// record) pair already present lands at `at` and is refused.
void MdxFile::insert(size_t tagNo, std::string_view rawKey, uint32_t recno) {
  Impl& m = *impl_;
  m.requireWritable();
  m.tag(tagNo);
  MdxTag& t = m.header.tags[tagNo];
  const std::string key = m.normalized(t, rawKey);
  if (recno == 0) m.file.fail("record number 0 cannot be indexed");
  const std::vector<MdxStep> path = m.descend(t, key, recno);
  {
    MdxNode leaf = m.pager.node(path.back().page, t);
    const uint32_t at = path.back().index;
    if (at < leaf.count() && leaf.pointer(at) == recno && m.compare(t, leaf.key(at), key) == 0)
      m.file.fail("record " + std::to_string(recno) + " is already in tag " + t.spec.name);
    leaf.insert(at, recno, key);
  }
  bool treeGrew = false;
  for (size_t level = path.size(); level-- > 0;) {
    const uint32_t page = path[level].page;
    MdxNode node(m.pager.block(page), t);
    // A node may hold maxKeys + 1 for a moment after insertion. If it fits, writing it ends the
    // climb; otherwise it splits, and the parent, changed in memory only, is written by the next
    // iteration when it fits or splits in turn.
    if (node.count() <= t.maxKeys) {
      m.pager.write(page);
      break;
    }
    const uint32_t rightPage = m.pager.allocate();
    t.pages += kMdxBlockPages;
    treeGrew = true;
    MdxNode right(m.pager.block(rightPage), t);
    const std::string bound = node.splitTo(right);
    m.pager.write(page);
    m.pager.write(rightPage);
    uint32_t parentPage;
    uint32_t at = 0;
    // Splitting the root adds a new root above, with the old root left of the bound and the new
    // block right of it.
    if (level == 0) {
      parentPage = m.pager.allocate();
      t.pages += kMdxBlockPages;
      t.root = parentPage;
    } else {
      parentPage = path[level - 1].page;
      at = path[level - 1].index;
    }
    MdxNode parent(m.pager.block(parentPage), t);
    parent.insert(at, page, bound);
    parent.setPointer(at + 1, rightPage);
    if (level == 0) m.pager.write(parentPage);
  }
  // The tag header is rewritten only when a split changed its root or page count.
  if (treeGrew) m.pager.writeTagRoot(t);
}

void MdxFile::remove(size_t tagNo, std::string_view rawKey, uint32_t recno) {
  Impl& m = *impl_;
  m.requireWritable();
  m.tag(tagNo);
  MdxTag& t = m.header.tags[tagNo];
  const std::string key = m.normalized(t, rawKey);
  std::vector<MdxStep> path = m.descend(t, key, recno);
  size_t level = path.size() - 1;
  MdxNode leaf = m.pager.node(path[level].page, t);
  const uint32_t at = path[level].index;
  // Both the key and the record number must match the entry found.
  if (at >= leaf.count() || leaf.pointer(at) != recno || m.compare(t, leaf.key(at), key) != 0)
    m.file.fail("record " + std::to_string(recno) + " with that key is not in tag " + t.spec.name);
  // Removing a leaf's last entry changes the largest key under it, and so the bounds held above
  // it.
  bool boundMoved = at + 1 == leaf.count();
  leaf.erase(at);
  m.pager.write(path[level].page);

  // An emptied block leaves its parent; a parent left with no child goes the same way.
  bool emptied = leaf.count() == 0;
  bool shrank = false;
  // A released block's key leaves its parent. If the parent had no keys, only that one pointer, it
  // is emptied too and the climb goes on. Losing the rightmost child makes the last key's child
  // rightmost through dropRightmost.
  while (emptied && level > 0) {
    m.pager.release(path[level].page);
    t.pages -= kMdxBlockPages;
    shrank = boundMoved = true;
    MdxStep& up = path[--level];
    MdxNode parent = m.pager.node(up.page, t);
    if (parent.count() == 0) continue;
    if (up.index < parent.count()) {
      parent.erase(up.index);
    } else {
      parent.dropRightmost();
      up.index = parent.count();
    }
    m.pager.write(up.page);
    emptied = false;
  }
  // The climb reached the root still emptied, so the root is cleared to an empty node in place.
  if (emptied) {  // the root lost its last child: the tag is empty
    MdxNode(m.pager.block(t.root), t).clear();
    m.pager.write(t.root);
  }
  // Starts at the deepest branch on the path, whose index is at most size - 2, and refreshes each
  // level up to the root. Whenever a block was released this includes the parent that lost it.
  if (boundMoved)
    for (size_t l = std::min(level + 1, path.size() - 1); l-- > 0;) m.refreshBounds(t, path[l]);

  // A root with a single child hands the root over to it.
  for (size_t depth = 0; depth < kMdxMaxDepth; ++depth) {
    MdxNode root = m.pager.node(t.root, t);
    if (root.isLeaf() || root.count() > 0) break;
    const uint32_t child = root.pointer(0);
    m.pager.release(t.root);
    t.pages -= kMdxBlockPages;
    t.root = child;
    shrank = true;
  }
  if (shrank) m.pager.writeTagRoot(t);
}

std::vector<uint32_t> MdxFile::find(size_t tagNo, std::string_view rawKey) const {
  const Impl& m = *impl_;
  const MdxTag& t = m.tag(tagNo);
  const std::string key = m.normalized(t, rawKey);
  std::vector<uint32_t> found;
  // Descending with recno 0 lands on the first equal key, and the walk stops at the first
  // different key, so records come in record-number order.
  m.walk(t, m.descend(t, key, 0), [&](std::string_view k, uint32_t recno) {
    if (m.compare(t, k, key) != 0) return false;
    found.push_back(recno);
    return true;
  });
  return found;
}

void MdxFile::scan(size_t tagNo, std::string_view from,
                   const std::function<bool(std::string_view key, uint32_t recno)>& visit) const {
  const Impl& m = *impl_;
  const MdxTag& t = m.tag(tagNo);
  // An empty `from` starts at the leftmost entry; any other starts at the first key not below its
  // normalized form.
  if (from.empty()) {
    m.walk(t, {{t.root, 0}}, visit);
  } else {
    m.walk(t, m.descend(t, m.normalized(t, from), 0), visit);
  }
}

std::vector<KeyEntry> MdxFile::entries(size_t tagNo) const {
  std::vector<KeyEntry> all;
  scan(tagNo, {}, [&](std::string_view key, uint32_t recno) {
    all.push_back({std::string(key), recno});
    return true;
  });
  return all;
}

// Re-reads the header from disk and drops cached blocks.
void MdxFile::reload() { impl_->load(); }

}  // namespace orq::dbf
