// Opening a table, reading and writing records, and looking records up by index.
#include "store/dbf/Table.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "base/FolderFile.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/LockHolders.h"
#include "store/dbf/RecordLocked.h"
#include "store/dbf/TableInUse.h"
#include "store/dbf/TableLock.h"
#include "store/dbf/TableWrite.h"

namespace orq::dbf {
namespace {

constexpr char kEndOfFile = 0x1A;
// scan reads records in chunks of this many bytes rather than making one read per record.
constexpr size_t kScanChunk = 256 * 1024;
// How long a change waits for a record that another handle holds only for its own change.
constexpr auto kRecordPatience = std::chrono::seconds(2);

// Numeric and Float columns share the numeric key type. Any other type throws invalid_argument,
// which callers wrap in a DbfError naming the file.
KeyType keyTypeOf(const FieldDef& field) {
  switch (field.type) {
    case FieldType::Character: return KeyType::Character;
    case FieldType::Numeric: case FieldType::Float: return KeyType::Numeric;
    case FieldType::Date: return KeyType::Date;
    default: throw std::invalid_argument("column " + field.name + " cannot be indexed");
  }
}

// Character keys are as long as their column; numeric and date keys have fixed lengths.
uint16_t keyLengthOf(const FieldDef& field) {
  switch (keyTypeOf(field)) {
    case KeyType::Character: return field.length;
    case KeyType::Numeric: return kNumericKeyLength;
    case KeyType::Date: return kDateKeyLength;
  }
  return 0;
}

// Parses the decimal block number of a memo column, skipping spaces and NULs: "       123" gives
// 123. Any other character, or a number above 0x7FFFFFFF, gives 0, which means no memo.
uint32_t memoBlock(std::string_view raw) {
  uint32_t block = 0;
  for (char c : raw) {
    if (c >= '0' && c <= '9') block = block * 10 + uint32_t(c - '0');
    else if (c != ' ' && c != '\0') return 0;
    if (block > 0x7FFFFFFF) return 0;
  }
  return block;
}

// Right-aligns the number in 10 characters: 42 gives eight spaces then "42". Block 0 gives ten
// spaces, which memoBlock reads back as 0.
std::string memoPointer(uint32_t block) {
  std::string digits = block == 0 ? std::string() : std::to_string(block);
  return std::string(10 - digits.size(), ' ') + digits;
}

// The upper-cased stem, "ped.dbf" giving "PED", is the name written into the new memo and index
// headers.
std::string baseName(const std::filesystem::path& dbf) {
  std::string stem = dbf.stem().string();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
  return stem;
}

}  // namespace

// Keeps the table's stem, swaps the extension, and resolves the result in the table's folder
// through folderFile.
std::filesystem::path companionFile(const std::filesystem::path& dbf, std::string_view extension) {
  std::filesystem::path name = dbf.filename();
  name.replace_extension(std::string(extension));
  return folderFile(dbf.parent_path(), name.string());
}

// ---- RecordView ----

std::string_view RecordView::raw(size_t field) const {
  const FieldDef& f = table_.fields()[field];
  return bytes_.substr(f.offset, f.length);
}

// Decoding a memo column reads the memo file, so this can fail on a damaged memo as well as on a
// bad column.
Value RecordView::value(size_t field) const { return table_.decode(field, raw(field)); }

Record RecordView::record() const {
  Record r;
  r.deleted = deleted();
  r.values.reserve(table_.fields().size());
  for (size_t i = 0; i < table_.fields().size(); ++i) r.values.push_back(value(i));
  return r;
}

// ---- creating and opening ----

void Table::create(const std::filesystem::path& dbfPath, const TableDesign& design) {
  const auto existing = folderFile(dbfPath);
  // Creating never overwrites: an existing table found through folderFile stops it before any file
  // is written.
  if (std::filesystem::exists(existing)) throw DbfError(existing, "a table of that name already exists");
  try {
    validateFieldDefs(design.fields);
  } catch (const std::invalid_argument& e) {
    throw DbfError(dbfPath, e.what());
  }
  DbfHeader header;
  header.fields = design.fields;
  // Names are stored in their stored form, so tag columns are looked up and written under those
  // names.
  for (auto& f : header.fields) f.name = storedFieldName(f.name);
  const bool memo = header.hasMemoFields();
  // Tables with memo columns get 0x83 at the dBase III level or 0x8B otherwise; tables without
  // memo columns get 0x03.
  header.version = memo ? (design.level == DbfLevel::DBase3 ? 0x83 : 0x8B) : 0x03;
  header.lastUpdate = today();
  header.languageDriver = design.level == DbfLevel::DBase3 ? 0x00 : 0x57;  // 0x57: Windows ANSI

  std::vector<TagSpec> tags;
  for (const auto& tag : design.tags) {
    // Each tag must name an existing column. That column is marked indexed, and its key type and
    // length come from its type; a type that cannot be indexed fails here.
    const int column = header.fieldIndex(tag.field);
    if (column < 0) throw DbfError(dbfPath, "index tag " + tag.name + " names no column");
    FieldDef& f = header.fields[size_t(column)];
    f.indexed = true;
    try {
      tags.push_back(TagSpec{tag.name, f.name, keyTypeOf(f), keyLengthOf(f)});
    } catch (const std::invalid_argument& e) {
      throw DbfError(dbfPath, e.what());
    }
  }
  header.productionIndex = !tags.empty();

  std::string bytes = buildDbfHeader(header);
  // An empty table is its header plus the end-of-file byte; the first append writes over that
  // byte.
  bytes += kEndOfFile;
  RawFile::create(dbfPath).write(0, bytes);
  if (memo)
    MemoFile::create(companionFile(dbfPath, ".DBT"),
                     design.level == DbfLevel::DBase3 ? MemoFile::Style::DBase3 : MemoFile::Style::DBase4,
                     baseName(dbfPath));
  if (!tags.empty()) MdxFile::create(companionFile(dbfPath, ".MDX"), baseName(dbfPath), tags);
}

Table::Table(const std::filesystem::path& path, OpenMode mode, Upkeep upkeep) : mode_(mode), upkeep_(upkeep) {
  const auto resolved = folderFile(path);
  openCurrentFile(resolved);
  // The read lock covers header parsing and companion opening, so no writer changes the files
  // between those reads. It is dropped before recover, which writes.
  std::optional<LockScope> lock;
  lock.emplace(*this, TableLock::Kind::Read);
  const uint64_t size = dbf_.size();
  // At most 65536 + 32 bytes are read, fewer for a smaller file. readSome leaves the size check to
  // parseDbfHeader.
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(size, 65536 + 32)), '\0');
  bytes.resize(dbf_.readSome(0, bytes.data(), bytes.size()));
  header_ = parseDbfHeader(resolved, bytes, size);
  openCompanions();
  lock.reset();
  // A leftover open change is repaired at open only under Upkeep::Repair.
  if (header_.transactionOpen && upkeep_ == Upkeep::Repair) recover();
}

void Table::openCurrentFile(const std::filesystem::path& resolved) {
  // Tries read-write, then read-only. The descriptor is accepted when it still matches the device
  // and inode at the path, or when either stat fails. If the file was replaced in between, it
  // reopens, giving up after 101 tries.
  for (int attempt = 0;; ++attempt) {
    try {
      dbf_ = RawFile(resolved, RawFile::Access::ReadWrite);
    } catch (const DbfError&) {
      dbf_ = RawFile(resolved, RawFile::Access::ReadOnly);
    }
    TableLock::holdOpen(dbf_, mode_ == OpenMode::Exclusive);
    struct stat opened {}, atPath {};
    if (::fstat(dbf_.fd(), &opened) != 0 || ::stat(resolved.c_str(), &atPath) != 0 ||
        (opened.st_dev == atPath.st_dev && opened.st_ino == atPath.st_ino))
      return;
    if (attempt == 100) throw TableInUse(resolved, "la tabla se reemplaza continuamente; intente nuevamente");
  }
}

std::unique_ptr<Table> Table::openWaiting(const std::filesystem::path& path, OpenMode mode,
                                          std::chrono::milliseconds patience) {
  // Only TableInUse is retried, every 20 ms until the patience runs out. Other errors pass through
  // at once; a patience of zero allows one try.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    try {
      return std::make_unique<Table>(path, mode);
    } catch (const TableInUse&) {
      if (std::chrono::steady_clock::now() >= deadline) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

Table::~Table() = default;

void Table::openCompanions() {
  // Companion state is cleared first, so this can run again on an open table.
  memo_.reset();
  mdx_.reset();
  tagFields_.clear();
  if (header_.hasMemoFields()) {
    const auto memoPath = companionFile(path(), ".DBT");
    if (!std::filesystem::exists(memoPath)) throw DbfError(memoPath, "memo file is missing");
    memo_ = std::make_unique<MemoFile>(memoPath, RawFile::Access::ReadWrite,
                                       header_.usesDBase3Memo() ? MemoFile::Style::DBase3 : MemoFile::Style::DBase4);
  }
  if (header_.productionIndex) {
    const auto mdxPath = companionFile(path(), ".MDX");
    if (!std::filesystem::exists(mdxPath)) throw DbfError(mdxPath, "production index file is missing");
    try {
      mdx_ = std::make_unique<MdxFile>(mdxPath, RawFile::Access::ReadWrite);
    } catch (const DbfError& e) {
      throw DbfError(mdxPath, std::string("damaged index: ") + e.what());
    }
    // tagFields_[t] holds the column of the MDX's tag t. keyOf, tags and seek depend on that
    // order.
    for (const auto& tag : mdx_->tags()) {
      const int column = fieldIndex(tag.expression);
      if (column < 0) throw DbfError(mdxPath, "damaged index: tag " + tag.name + " names no column of the table");
      const FieldDef& f = header_.fields[size_t(column)];
      // A tag whose key type or length differs from what its column would produce is treated as
      // damage, not used.
      if (isMemoType(f.type) || f.type == FieldType::Logical || keyTypeOf(f) != tag.type || keyLengthOf(f) != tag.keyLength)
        throw DbfError(mdxPath, "damaged index: tag " + tag.name + " does not match column " + f.name);
      tagFields_.push_back(size_t(column));
    }
  }
}

size_t Table::requireField(std::string_view name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw DbfError(path(), "no column named " + std::string(name));
  return size_t(i);
}

void Table::requireRecno(uint32_t recno) const {
  // Record numbers start at 1; the last is recordCount.
  if (recno < 1 || recno > header_.recordCount)
    throw DbfError(path(), "no existe el registro " + std::to_string(recno) + " (la tabla tiene " +
                               std::to_string(header_.recordCount) + ")");
}

void Table::requireExclusive(const char* what) const {
  if (mode_ != OpenMode::Exclusive) throw DbfError(path(), std::string(what) + " needs the table opened exclusively");
}

// Another process may have changed the table since we last looked: reread the header
// prefix and drop cached index pages when its change counter moved.
void Table::refresh() {
  // No other handle can change a table opened exclusively, so the cached header stays valid.
  if (mode_ == OpenMode::Exclusive) return;
  const std::string prefix = dbf_.read(0, 32);
  // Only the prefix fields are taken fresh. The column layout and everything else keep their
  // cached values.
  DbfHeader fresh = header_;
  const auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(prefix[at])) | uint32_t(uint8_t(prefix[at + 1])) << 8 |
           uint32_t(uint8_t(prefix[at + 2])) << 16 | uint32_t(uint8_t(prefix[at + 3])) << 24;
  };
  fresh.recordCount = le32(4);
  fresh.changeCounter = le32(16);
  fresh.transactionOpen = prefix[14] != 0;
  // The index and memo caches are dropped only when the counter or the count moved. A count that
  // would reach past the file's end is rejected first.
  if (fresh.changeCounter != header_.changeCounter || fresh.recordCount != header_.recordCount) {
    const uint64_t size = dbf_.size();
    if (header_.headerLength + uint64_t(fresh.recordCount) * header_.recordLength > size)
      throw DbfError(path(), "damaged table header: record count past the end of the file");
    if (mdx_) mdx_->reload();
    if (memo_) memo_->reload();
  }
  // The year byte counts from 1900.
  fresh.lastUpdate = Date{1900 + uint8_t(prefix[1]), uint8_t(prefix[2]), uint8_t(prefix[3])};
  header_ = std::move(fresh);
}

void Table::lockForReading(std::optional<LockScope>& lock) {
  lock.emplace(*this, TableLock::Kind::Read);
  refresh();
  // Repair runs only for a shared handle under Upkeep::Repair, and only when this is the outermost
  // lock. Inside an outer read scope a write lock cannot be taken.
  if (!header_.transactionOpen || mode_ != OpenMode::Shared || upkeep_ != Upkeep::Repair || lockDepth_ > 1) return;
  // Under the read lock nobody is writing: the open change is a dead writer's.
  lock.reset();
  try {
    TableWrite repair(*this);  // its start repairs the table
  } catch (const DbfError&) {
    // A table this handle cannot write (read-only files) is read as it stands.
  }
  // The read lock is taken again and the header reread, so the caller reads the repaired table.
  lock.emplace(*this, TableLock::Kind::Read);
  refresh();
}

uint32_t Table::recordCount() {
  std::optional<LockScope> lock;
  lockForReading(lock);
  return header_.recordCount;
}

// ---- reading ----

std::string Table::readRaw(uint32_t recno) const {
  requireRecno(recno);
  return dbf_.read(header_.recordOffset(recno), header_.recordLength);
}

Value Table::decode(size_t field, std::string_view raw) const {
  const FieldDef& f = header_.fields[field];
  // Column bytes of 0 mean no memo and give a null value. Any other block is read from the memo
  // file that openCompanions opened for tables with memo columns.
  if (isMemoType(f.type)) {
    const uint32_t block = memoBlock(raw);
    if (block == 0) return std::monostate{};
    return Blob{memo_->read(block)};
  }
  try {
    // A column that cannot be decoded becomes a DbfError naming the table.
    return decodeField(f, raw);
  } catch (const std::invalid_argument& e) {
    throw DbfError(path(), e.what());
  }
}

Record Table::read(uint32_t recno) {
  std::optional<LockScope> lock;
  lockForReading(lock);
  const std::string bytes = readRaw(recno);
  return RecordView(*this, bytes).record();
}

void Table::scan(const std::function<bool(uint32_t, const RecordView&)>& visit) {
  std::optional<LockScope> lock;
  lockForReading(lock);
  // At least one record per chunk, even when one record exceeds the chunk size. With 1000-byte
  // records a chunk holds 262.
  const size_t perChunk = std::max<size_t>(1, kScanChunk / header_.recordLength);
  std::string chunk;
  for (uint32_t first = 1; first <= header_.recordCount; first += uint32_t(perChunk)) {
    // The last chunk holds only what is left: 600 records at 262 per chunk read as 262, 262, 76.
    const uint32_t count = uint32_t(std::min<uint64_t>(perChunk, header_.recordCount - first + 1));
    chunk.resize(size_t(count) * header_.recordLength);
    dbf_.read(header_.recordOffset(first), chunk.data(), chunk.size());
    for (uint32_t i = 0; i < count; ++i) {
      const RecordView view(*this, std::string_view(chunk).substr(size_t(i) * header_.recordLength, header_.recordLength));
      // A visitor returning false ends the scan early.
      if (!visit(first + i, view)) return;
    }
  }
}

// ---- writing ----

std::string Table::encodeRecord(const std::vector<Value>& values, const std::string* oldBytes) {
  if (values.size() != header_.fields.size())
    throw DbfError(path(), "a record needs " + std::to_string(header_.fields.size()) + " values, got " +
                               std::to_string(values.size()));
  // Columns start as spaces. On update the deletion flag is carried over from the old bytes;
  // append sets it itself.
  std::string bytes(header_.recordLength, ' ');
  if (oldBytes) bytes[0] = (*oldBytes)[0];
  // Plain columns first, so that a value that does not fit stops the change before the
  // memo file is touched.
  for (size_t i = 0; i < values.size(); ++i) {
    const FieldDef& f = header_.fields[i];
    if (isMemoType(f.type)) {
      if (!isNull(values[i]) && !std::holds_alternative<Blob>(values[i]))
        throw DbfError(path(), "field " + f.name + ": memo values are bytes");
      continue;
    }
    try {
      bytes.replace(f.offset, f.length, encodeField(f, values[i]));
    } catch (const std::invalid_argument& e) {
      throw DbfError(path(), e.what());
    }
  }
  return bytes;
}

// Writes the memo columns of a record being stored; `oldBytes` gives the blocks to reuse.
// Columns marked in `kept` keep the pointer they have in `bytes`.
static void storeMemos(MemoFile* memo, const DbfHeader& header, const std::vector<Value>& values,
                       const std::string* oldBytes, std::string& bytes, const std::vector<bool>& kept = {}) {
  // Memo pointers are written only here, after the plain columns. A null or other non-Blob value
  // stores pointer 0, and an old block is reused when the new memo fits into it.
  for (size_t i = 0; i < values.size(); ++i) {
    const FieldDef& f = header.fields[i];
    if (!isMemoType(f.type) || (i < kept.size() && kept[i])) continue;
    const uint32_t oldBlock = oldBytes ? memoBlock(std::string_view(*oldBytes).substr(f.offset, f.length)) : 0;
    const auto* blob = std::get_if<Blob>(&values[i]);
    const uint32_t block = blob ? memo->write(blob->bytes, oldBlock) : 0;
    bytes.replace(f.offset, f.length, memoPointer(block));
  }
}

std::string Table::keyOf(size_t tag, std::string_view recordBytes) const {
  const FieldDef& f = header_.fields[tagFields_[tag]];
  const TagSpec& spec = mdx_->tags()[tag];
  // The key is built from the column's raw bytes as stored in the record.
  return keyFromField(spec.type, recordBytes.substr(f.offset, f.length), spec.keyLength);
}

uint32_t Table::append(const std::vector<Value>& values) {
  // The write lock and refresh make recordCount current before the new number is chosen. A change
  // left open by a dead writer is repaired first.
  TableWrite change(*this);
  // Encoding happens before begin, so a value that does not fit throws while the header still
  // shows no open change.
  std::string bytes = encodeRecord(values, nullptr);
  bytes[0] = ' ';
  change.begin();
  storeMemos(memo_.get(), header_, values, nullptr, bytes);
  const uint32_t recno = header_.recordCount + 1;
  // The new record is written with a fresh end-of-file byte behind it, replacing the old one.
  dbf_.write(header_.recordOffset(recno), bytes + kEndOfFile);
  for (size_t t = 0; mdx_ && t < tagFields_.size(); ++t) mdx_->insert(t, keyOf(t, bytes), recno);
  // The count changes in memory only after the record and its keys are written; commit stores it.
  header_.recordCount = recno;
  change.commit();
  return recno;
}

class Table::ChangeOfRecord {
 public:
  // No lock is taken when this handle already holds the record through lockRecord, or owns the
  // table. Otherwise it polls every 10 ms for up to kRecordPatience, then throws RecordLocked
  // naming the holder.
  ChangeOfRecord(Table& table, uint32_t recno) : table_(table), recno_(recno) {
    if (table.holdsRecord(recno) || table.mode_ == OpenMode::Exclusive) return;
    const auto deadline = std::chrono::steady_clock::now() + kRecordPatience;
    while (!TableLock::tryHoldRecord(table.dbf_, recno)) {
      if (std::chrono::steady_clock::now() >= deadline)
        throw RecordLocked(table.path(), recno, LockHolders(table.path()).holder(recno));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    taken_ = true;
  }
  ~ChangeOfRecord() {
    // Only a lock taken by this object is released, so a lock held through lockRecord stays held.
    if (taken_) TableLock::releaseRecord(table_.dbf_, recno_);
  }
  ChangeOfRecord(const ChangeOfRecord&) = delete;
  ChangeOfRecord& operator=(const ChangeOfRecord&) = delete;

 private:
  Table& table_;
  uint32_t recno_;
  bool taken_ = false;
};

void Table::update(uint32_t recno, const std::vector<Value>& values, const Expectation& expect) {
  // The record wait happens before the write lock is taken, so other handles are not shut out of
  // the table while it waits.
  ChangeOfRecord record(*this, recno);
  TableWrite change(*this);
  const std::string old = readRaw(recno);
  std::string bytes = encodeRecord(values, &old);
  const RecordView view(*this, old);
  std::optional<Record> stored;
  if (expect) {
    stored = view.record();
    // The check sees the record as stored; a throw from it refuses the change before anything is
    // written.
    expect(recno, *stored);
  }
  // A memo that did not change keeps its block untouched (one that cannot be read is written).
  std::vector<bool> kept(values.size(), false);
  // A memo that cannot be read counts as changed, so it is written anew.
  const auto unchanged = [&](size_t i) {
    try {
      return values[i] == (stored ? stored->values[i] : view.value(i));
    } catch (const DbfError&) {
      return false;
    }
  };
  for (size_t i = 0; i < values.size(); ++i) {
    const FieldDef& f = header_.fields[i];
    if (!isMemoType(f.type) || !unchanged(i)) continue;
    kept[i] = true;
    // A kept memo's pointer comes from the old bytes, so storeMemos leaves that memo's block
    // alone.
    bytes.replace(f.offset, f.length, old.substr(f.offset, f.length));
  }
  change.begin();
  storeMemos(memo_.get(), header_, values, &old, bytes, kept);
  dbf_.write(header_.recordOffset(recno), bytes);
  // Deleted records are not in the indexes, so their keys are left alone. A key changes only when
  // it differs: the old entry is removed, then the new one inserted.
  const bool live = old[0] != '*';
  for (size_t t = 0; live && mdx_ && t < tagFields_.size(); ++t) {
    const std::string before = keyOf(t, old), after = keyOf(t, bytes);
    if (before == after) continue;
    mdx_->remove(t, before, recno);
    mdx_->insert(t, after, recno);
  }
  change.commit();
}

void Table::setDeleted(uint32_t recno, bool deleted) {
  ChangeOfRecord record(*this, recno);
  TableWrite change(*this);
  const std::string old = readRaw(recno);
  // Returning before begin leaves the header untouched when the flag already matches.
  if ((old[0] == '*') == deleted) return;
  change.begin();
  // Only the flag byte is written, so the keys are built from the old bytes.
  dbf_.write(header_.recordOffset(recno), deleted ? "*" : " ");
  for (size_t t = 0; mdx_ && t < tagFields_.size(); ++t) {
    if (deleted) mdx_->remove(t, keyOf(t, old), recno);
    else mdx_->insert(t, keyOf(t, old), recno);
  }
  change.commit();
}

// ---- record locks ----

void Table::lockRecord(uint32_t recno) {
  if (mode_ == OpenMode::Exclusive) return;
  // Locks nest per record: each lockRecord needs a matching unlockRecord.
  if (auto held = heldRecords_.find(recno); held != heldRecords_.end()) {
    ++held->second;
    return;
  }
  // The first lock tries once without waiting. On success this workstation is recorded in
  // LockHolders, so other handles' RecordLocked can name it.
  if (!TableLock::tryHoldRecord(dbf_, recno)) throw RecordLocked(path(), recno, LockHolders(path()).holder(recno));
  heldRecords_[recno] = 1;
  LockHolders(path()).claim(recno);
}

void Table::unlockRecord(uint32_t recno) {
  const auto held = heldRecords_.find(recno);
  // An unknown record is ignored. The file lock is released only when the count falls to zero.
  if (held == heldRecords_.end() || --held->second > 0) return;
  heldRecords_.erase(held);
  TableLock::releaseRecord(dbf_, recno);
}

// ---- index look-ups ----

std::vector<IndexTag> Table::tags() const {
  std::vector<IndexTag> result;
  for (size_t t = 0; mdx_ && t < tagFields_.size(); ++t)
    result.push_back({mdx_->tags()[t].name, header_.fields[tagFields_[t]].name});
  return result;
}

static size_t requireTag(const MdxFile* mdx, const std::filesystem::path& path, std::string_view tag) {
  // A table without an index file has no tags, so every tag name fails the same way.
  const auto index = mdx ? mdx->tagIndex(tag) : std::nullopt;
  if (!index) throw DbfError(path, "no index tag named " + std::string(tag));
  return *index;
}

std::vector<uint32_t> Table::seek(std::string_view tag, const Value& key) {
  std::optional<LockScope> lock;
  lockForReading(lock);
  const size_t t = requireTag(mdx_.get(), path(), tag);
  const FieldDef& f = header_.fields[tagFields_[t]];
  std::string raw;
  try {
    // The key goes through the column's encoding and then keyFromField, the same path as keyOf, so
    // it matches stored keys byte for byte.
    raw = encodeField(f, key);
  } catch (const std::invalid_argument&) {
    return {};  // a value the column cannot hold matches no record
  }
  const TagSpec& spec = mdx_->tags()[t];
  return mdx_->find(t, keyFromField(spec.type, raw, spec.keyLength));
}

std::vector<uint32_t> Table::indexOrder(std::string_view tag) {
  std::optional<LockScope> lock;
  lockForReading(lock);
  const size_t t = requireTag(mdx_.get(), path(), tag);
  std::vector<uint32_t> order;
  // The callback returns true each time, so every entry is visited and the record numbers collect
  // in the tag's order.
  mdx_->scan(t, {}, [&](std::string_view, uint32_t recno) {
    order.push_back(recno);
    return true;
  });
  return order;
}

// ---- locking ----

Table::LockScope::LockScope(Table& table, TableLock::Kind kind) {
  // An exclusive handle takes no file locks. The outermost scope takes the lock in its kind;
  // nested scopes only count. A write scope inside a read scope fails, since the held lock is not
  // upgraded.
  if (table.mode_ == OpenMode::Exclusive) return;
  if (table.lockDepth_ == 0) {
    table.lock_.emplace(table.dbf_, kind);
    table.lockKind_ = kind;
  } else if (kind == TableLock::Kind::Write && table.lockKind_ == TableLock::Kind::Read) {
    table.dbf_.fail("a change cannot start while the table is being read");
  }
  ++table.lockDepth_;
  // table_ is set only when the depth was counted, so the destructor decrements only for scopes
  // that incremented.
  table_ = &table;
}

Table::LockScope::~LockScope() {
  // The last scope to end releases the file lock.
  if (table_ && --table_->lockDepth_ == 0) table_->lock_.reset();
}

// ---- TableWrite ----

TableWrite::TableWrite(Table& table) : table_(table), lock_(table, TableLock::Kind::Write) {
  // Under the write lock the header is reread, and a change left open by a dead writer is
  // recovered before this change starts.
  table.refresh();
  if (table.header_.transactionOpen) table.recover();
}

void TableWrite::begin() {
  if (begun_) return;
  // The open-change flag reaches the file before the first data write, so a crash midway leaves it
  // set for recover to find. It is written once per change.
  table_.dbf_.write(14, std::string(1, '\x01'));
  begun_ = true;
}

void TableWrite::commit() {
  DbfHeader& h = table_.header_;
  h.lastUpdate = today();
  // Each commit bumps the change counter, which is what makes other handles' refresh reload their
  // caches.
  h.changeCounter++;
  h.transactionOpen = false;
  // The first 32 bytes are read back and patched from the header, so the date, counter, count and
  // cleared flag land in one write.
  table_.dbf_.write(0, patchDbfPrefix(table_.dbf_.read(0, 32), h));
  committed_ = true;
}

TableWrite::~TableWrite() {
  // A change that failed after its first write stays marked; a change that failed before
  // writing anything leaves the header as it was.
  if (begun_ && !committed_) table_.header_.transactionOpen = true;
}

}  // namespace orq::dbf
