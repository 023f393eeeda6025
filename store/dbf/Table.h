// One dBase table: its DBF data file, its memo file when it has memo columns and its
// production index (.MDX) when the header says it has one. Opened shared (several processes
// read and write it, each change under the table's write lock) or exclusive (nobody else may
// have it open; needed to pack or restructure).
//
// Every change runs the same way: encode everything first (a value that does not fit
// throws before a byte is written), mark the header's transaction byte, write memo, record,
// index, then write the header with the new count, date and change counter and the
// transaction byte cleared. A process killed part-way leaves the transaction byte set; the
// next opener trims the partial record and regenerates the index.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/dbf/DbfHeader.h"
#include "store/dbf/Field.h"
#include "store/dbf/MdxFile.h"
#include "store/dbf/MemoFile.h"
#include "store/dbf/RawFile.h"
#include "store/dbf/TableLock.h"

namespace orq::dbf {

enum class OpenMode { Shared, Exclusive };

// What an opening does with a change a dead writer left unfinished: repair it (the engine's
// way), or leave every file as it is so that a check can report it.
enum class Upkeep { Repair, ReportOnly };

// A production index tag on one column.
struct IndexTag {
  std::string name;
  std::string field;
};

// What a new table looks like.
struct TableDesign {
  DbfLevel level = DbfLevel::DBase4;
  std::vector<FieldDef> fields;
  std::vector<IndexTag> tags;  // none: no production index
};

struct Record {
  bool deleted = false;
  std::vector<Value> values;
};

class Table;

// One record's bytes during a scan; values are decoded only when asked for.
class RecordView {
 public:
  RecordView(const Table& table, std::string_view bytes) : table_(table), bytes_(bytes) {}
  bool deleted() const { return !bytes_.empty() && bytes_[0] == '*'; }
  Value value(size_t field) const;
  std::string_view raw(size_t field) const;
  Record record() const;
  std::string_view bytes() const { return bytes_; }

 private:
  const Table& table_;
  std::string_view bytes_;
};

class Table {
 public:
  // Writes a new, empty table (DBF, memo file and production index as the design asks).
  // Refuses a name that already exists in any case.
  static void create(const std::filesystem::path& dbfPath, const TableDesign& design);

  // `path` is matched case-insensitively in its folder. Throws TableInUse when another
  // handle holds the table in a way this opening cannot share.
  Table(const std::filesystem::path& path, OpenMode mode, Upkeep upkeep = Upkeep::Repair);
  // The same, waiting up to `patience` while the table is held (a number being drawn, a pack
  // at another workstation) before TableInUse is thrown.
  static std::unique_ptr<Table> openWaiting(const std::filesystem::path& path, OpenMode mode,
                                            std::chrono::milliseconds patience = std::chrono::seconds(3));
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::filesystem::path& path() const { return dbf_.path(); }
  OpenMode mode() const { return mode_; }
  const DbfHeader& header() const { return header_; }
  const std::vector<FieldDef>& fields() const { return header_.fields; }
  int fieldIndex(std::string_view name) const { return header_.fieldIndex(name); }
  size_t requireField(std::string_view name) const;  // throws DbfError when absent

  uint32_t recordCount();
  Record read(uint32_t recno);
  // Visits every record in file order until the visitor returns false.
  void scan(const std::function<bool(uint32_t recno, const RecordView&)>& visit);

  uint32_t append(const std::vector<Value>& values);
  // Replaces a record. `expect`, when given, sees the record as it is on disk under the write
  // lock before anything is written and may refuse the change by throwing (a record another
  // handle deleted or changed). Memo columns whose value is the stored one are not rewritten.
  // A record that another handle holds locked is refused with RecordLocked after a moment.
  using Expectation = std::function<void(uint32_t recno, const Record& stored)>;
  void update(uint32_t recno, const std::vector<Value>& values, const Expectation& expect = {});
  void setDeleted(uint32_t recno, bool deleted);

  // Record locks of this handle: a record being edited stays locked against every other
  // handle, of this process or another, until it is unlocked or the table closes.
  // lockRecord takes it at once or throws RecordLocked naming the holder. Locks nest: an
  // operation's lock and an edit inside it are released by one unlock each.
  void lockRecord(uint32_t recno);
  void unlockRecord(uint32_t recno);
  bool holdsRecord(uint32_t recno) const { return heldRecords_.count(recno) != 0; }

  bool hasIndex() const { return mdx_ != nullptr; }
  std::vector<IndexTag> tags() const;
  // Live records whose key in `tag` equals `key`, in index order.
  std::vector<uint32_t> seek(std::string_view tag, const Value& key);
  // Live record numbers in the order of `tag`.
  std::vector<uint32_t> indexOrder(std::string_view tag);

  // Regenerates every tag from the data; writes nothing and returns false when the index
  // already holds exactly the right entries in a sound tree.
  bool reindex();
  // Whether any record is marked deleted (what a pack would remove).
  bool hasDeletedRecords();
  // Removes deleted records and regenerates the index. Exclusive mode only. A table without
  // deleted records is left untouched (returns false).
  bool pack();
  // Adds a column at the end (values null). Exclusive mode only. Throws when it exists.
  void addColumn(const FieldDef& field);
  // Sets the width of `field` to `newLength` when it is now `oldLength`, keeping every
  // value; returns false (and changes nothing) when the width is another. Exclusive only.
  bool widenColumn(std::string_view field, uint8_t oldLength, uint8_t newLength);

  // Everything wrong with the files, one line per problem.
  std::vector<std::string> check();

  // Memo and record internals for RecordView.
  Value decode(size_t field, std::string_view raw) const;

  // Holds the table's lock for a scope in shared mode (nothing in exclusive mode). Scopes
  // nest: an inner scope rides on the outer lock, so a scan inside a change keeps the write
  // lock. A write scope inside a read scope is refused.
  class LockScope {
   public:
    LockScope(Table& table, TableLock::Kind kind);
    ~LockScope();
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

   private:
    Table* table_ = nullptr;
  };

 private:
  friend class TableWrite;
  std::string encodeRecord(const std::vector<Value>& values, const std::string* oldBytes);
  // Holds the record's lock for one change when this handle does not hold it already.
  class ChangeOfRecord;
  std::string readRaw(uint32_t recno) const;
  void requireRecno(uint32_t recno) const;
  void requireExclusive(const char* what) const;
  void refresh();
  // Takes the read lock on the table as its last finished change left it: a change that a
  // dead writer left open is repaired first, under the write lock.
  void lockForReading(std::optional<LockScope>& lock);
  // Opens the file at the path and takes its open lock, again when a pack or restructure put
  // a new file at the path meanwhile (the handle would otherwise keep the old, unlinked one).
  void openCurrentFile(const std::filesystem::path& resolved);
  // `entries`: the index entries of the data as it stands, when the caller already has them
  // (otherwise they are read from the data).
  void recover(std::vector<std::vector<KeyEntry>>* entries = nullptr);
  std::string keyOf(size_t tag, std::string_view recordBytes) const;
  std::vector<std::vector<KeyEntry>> expectedEntries();
  void openCompanions();
  // Appends a record's new bytes to `out` and returns true, or returns false to drop it.
  using RecordRewrite = std::function<bool(std::string_view bytes, std::string& out)>;
  void replaceData(DbfHeader newHeader, bool rebuildIndex, const RecordRewrite& transform,
                   std::vector<std::vector<KeyEntry>>* keptEntries = nullptr);

  OpenMode mode_;
  Upkeep upkeep_;
  RawFile dbf_;
  DbfHeader header_;
  std::unique_ptr<MemoFile> memo_;
  std::unique_ptr<MdxFile> mdx_;
  std::vector<size_t> tagFields_;  // column of each index tag
  std::map<uint32_t, int> heldRecords_;  // record → how many times this handle locked it
  std::optional<TableLock> lock_;
  int lockDepth_ = 0;
  TableLock::Kind lockKind_ = TableLock::Kind::Read;
};

std::filesystem::path companionFile(const std::filesystem::path& dbf, std::string_view extension);

}  // namespace orq::dbf
