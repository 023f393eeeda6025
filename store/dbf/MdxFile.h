// The dBase IV production index file (.MDX): a header, a tag table and, per tag, a B-tree of
// 1024-byte pages whose leaves hold (record number, key) entries in key order. Files written
// here read right in dBase IV-compatible engines; files written by them read right here.
//
// The index knows nothing of the table: the caller gives keys (see MdxKey.h) and record
// numbers (1-based). Entries with equal keys are kept in record-number order, so every entry
// (key, record) is unique and can be removed exactly. Locking between processes is the
// caller's job; after another process may have written the file, call reload().
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/dbf/MdxKey.h"
#include "store/dbf/RawFile.h"

namespace orq::dbf {

struct TagSpec {
  std::string name;        // tag name, at most 10 characters, stored upper-case
  std::string expression;  // the indexed field's name
  KeyType type = KeyType::Character;
  uint16_t keyLength = 0;  // field width for characters; 12 for numbers; 8 for dates
};

struct KeyEntry {
  std::string key;
  uint32_t recno = 0;
  bool operator==(const KeyEntry&) const = default;
};

class MdxFile {
 public:
  // Writes a new index file with the given tags, all empty. `dbfName` is the data file's
  // base name as the header records it (e.g. "PED").
  static void create(const std::filesystem::path& path, std::string_view dbfName,
                     const std::vector<TagSpec>& tags);

  // Opens and validates the header, the tag table and every tag header. A file that is
  // unreadable or inconsistent throws DbfError with a message that says what is wrong.
  MdxFile(const std::filesystem::path& path, RawFile::Access access);
  ~MdxFile();
  MdxFile(MdxFile&&) noexcept;
  MdxFile& operator=(MdxFile&&) noexcept;

  const std::filesystem::path& path() const;
  const std::vector<TagSpec>& tags() const;
  std::optional<size_t> tagIndex(std::string_view name) const;  // case-insensitive

  void insert(size_t tag, std::string_view key, uint32_t recno);
  // Removes exactly the entry (key, recno); throws DbfError when it is not there.
  void remove(size_t tag, std::string_view key, uint32_t recno);

  // Record numbers whose key equals `key`, in index order.
  std::vector<uint32_t> find(size_t tag, std::string_view key) const;
  // Visits the entries from the first whose key is >= `from` (all when empty) in key
  // order until the visitor returns false.
  void scan(size_t tag, std::string_view from,
            const std::function<bool(std::string_view key, uint32_t recno)>& visit) const;
  std::vector<KeyEntry> entries(size_t tag) const;

  // Rewrites the whole file in place (same path, same open handle) with the same tags,
  // each tree bulk-loaded from its entries (given in any order).
  void rebuild(std::vector<std::vector<KeyEntry>> entriesPerTag);

  // Deep check of every page: pointers inside the file, no page reached twice, entry counts
  // within limits, keys in order, branch keys bounding their subtrees, leaves at one depth.
  // One line per problem; empty when healthy.
  std::vector<std::string> checkStructure() const;

  // Drops every cached page and rereads the header (another process wrote the file).
  void reload();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orq::dbf
