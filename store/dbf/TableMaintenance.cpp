// Upkeep of a table: repair after an interrupted change, index regeneration, pack, and the
// two restructures the schema upgrade needs (add a column, widen a column).
#include <algorithm>
#include <cstdio>

#include "base/FolderFile.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/Table.h"
#include "store/dbf/TableLock.h"
#include "store/dbf/TableWrite.h"

namespace orq::dbf {
namespace {
constexpr char kEndOfFile = 0x1A;
}

std::vector<std::vector<KeyEntry>> Table::expectedEntries() {
  std::vector<std::vector<KeyEntry>> entries(tagFields_.size());
  for (auto& tag : entries) tag.reserve(header_.recordCount);
  scan([&](uint32_t recno, const RecordView& view) {
    if (view.deleted()) return true;
    for (size_t t = 0; t < tagFields_.size(); ++t) {
      const FieldDef& f = header_.fields[tagFields_[t]];
      const TagSpec& spec = mdx_->tags()[t];
      entries[t].push_back({keyFromField(spec.type, view.raw(tagFields_[t]).substr(0, f.length), spec.keyLength), recno});
    }
    return true;
  });
  for (size_t t = 0; t < entries.size(); ++t) {
    const KeyType type = mdx_->tags()[t].type;
    // Every (key, record) pair is unique, so the order is total and a plain sort will do.
    std::sort(entries[t].begin(), entries[t].end(), [type](const KeyEntry& a, const KeyEntry& b) {
      const int c = compareKeys(type, a.key, b.key);
      return c != 0 ? c < 0 : a.recno < b.recno;
    });
  }
  return entries;
}

// A process died in the middle of a change: the header still counts only the records whose
// append had finished, so cut whatever lies past them and rebuild the index from the data.
void Table::recover(std::vector<std::vector<KeyEntry>>* entries) {
  LockScope lock(*this, TableLock::Kind::Write);
  const std::string prefix = dbf_.read(0, 32);
  if (prefix[14] == 0) {
    header_.transactionOpen = false;
    return;
  }
  const uint64_t end = header_.recordOffset(header_.recordCount + 1);
  dbf_.truncate(end);
  dbf_.write(end, std::string(1, kEndOfFile));
  if (memo_) memo_->reload();
  if (mdx_) mdx_->rebuild(entries ? std::move(*entries) : expectedEntries());
  header_.transactionOpen = false;
  header_.changeCounter++;
  dbf_.write(0, patchDbfPrefix(prefix, header_));
}

bool Table::reindex() {
  if (!mdx_) return false;
  TableWrite change(*this);
  auto expected = expectedEntries();
  bool right = mdx_->checkStructure().empty();
  for (size_t t = 0; right && t < expected.size(); ++t) right = mdx_->entries(t) == expected[t];
  if (right) return false;
  change.begin();
  mdx_->rebuild(std::move(expected));
  change.commit();
  return true;
}

// Writes the table anew beside itself, record by record through `transform` (which may drop
// a record), then puts the new file in the old one's place. The new file is locked before
// the rename, so nobody can open it in between; the memo file is kept as it is, since
// records keep their memo pointers. When the records keep their layout, `keptEntries`
// receives the index entries of the new file on the way, which spares a second pass over
// the data to rebuild the index.
void Table::replaceData(DbfHeader newHeader, bool rebuildIndex, const RecordRewrite& transform,
                        std::vector<std::vector<KeyEntry>>* keptEntries) {
  const auto target = path();
  auto temp = target;
  temp += ".new~";
  std::string prefixSource = dbf_.read(0, 32);
  RawFile out = RawFile::create(temp);
  try {
    TableLock::holdOpen(out, true);
    std::string headerBytes = buildDbfHeader(newHeader);
    // Room for every record; the file is cut to what was written at the end.
    out.reserve(newHeader.headerLength + uint64_t(header_.recordCount) * newHeader.recordLength + 1);
    constexpr size_t kWriteBytes = 1 << 20;
    std::string body;
    body.reserve(kWriteBytes + newHeader.recordLength);
    uint32_t kept = 0;
    if (keptEntries) {
      keptEntries->assign(tagFields_.size(), {});
      for (auto& tag : *keptEntries) tag.reserve(header_.recordCount);
    }
    const auto flush = [&] {
      out.write(newHeader.headerLength + uint64_t(kept) * newHeader.recordLength - body.size(), body);
      body.clear();
    };
    scan([&](uint32_t, const RecordView& view) {
      const size_t at = body.size();
      if (!transform(view.bytes(), body)) return true;
      ++kept;
      for (size_t t = 0; keptEntries && t < tagFields_.size(); ++t)
        (*keptEntries)[t].push_back({keyOf(t, std::string_view(body).substr(at)), kept});
      if (body.size() >= kWriteBytes) flush();
      return true;
    });
    flush();
    const uint64_t end = newHeader.headerLength + uint64_t(kept) * newHeader.recordLength;
    out.write(end, std::string(1, kEndOfFile));
    out.truncate(end + 1);
    newHeader.recordCount = kept;
    newHeader.lastUpdate = today();
    newHeader.changeCounter = header_.changeCounter + 1;
    newHeader.transactionOpen = rebuildIndex;  // cleared by recover() once the index is rebuilt
    const std::string prefix = patchDbfPrefix(prefixSource, newHeader);
    headerBytes.replace(0, prefix.size(), prefix);
    out.write(0, headerBytes);
    out.rename(target);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw;
  }
  dbf_ = std::move(out);
  header_ = std::move(newHeader);
}

bool Table::hasDeletedRecords() {
  bool anyDeleted = false;
  scan([&](uint32_t, const RecordView& view) { return !(anyDeleted = view.deleted()); });
  return anyDeleted;
}

bool Table::pack() {
  requireExclusive("pack");
  if (header_.transactionOpen) recover();
  if (!hasDeletedRecords()) return false;
  std::vector<std::vector<KeyEntry>> entries;
  const auto keepLive = [](std::string_view bytes, std::string& out) {
    if (bytes[0] == '*') return false;
    out += bytes;
    return true;
  };
  replaceData(header_, mdx_ != nullptr, keepLive, mdx_ ? &entries : nullptr);
  if (header_.transactionOpen) recover(mdx_ ? &entries : nullptr);
  return true;
}

void Table::addColumn(const FieldDef& field) {
  requireExclusive("adding a column");
  if (fieldIndex(field.name) >= 0) throw DbfError(path(), "column " + field.name + " already exists");
  DbfHeader next = header_;
  FieldDef added = field;
  added.name = storedFieldName(added.name);
  added.indexed = false;
  next.fields.push_back(added);
  try {
    validateFieldDefs(next.fields);
  } catch (const std::invalid_argument& e) {
    throw DbfError(path(), e.what());
  }
  if (isMemoType(added.type) && !memo_) {
    next.version = 0x8B;
    MemoFile::create(companionFile(path(), ".DBT"), MemoFile::Style::DBase4, path().stem().string());
  }
  const std::string blank(added.length, added.type == FieldType::Logical ? '?' : ' ');
  replaceData(next, false, [&](std::string_view bytes, std::string& out) {
    out.append(bytes).append(blank);
    return true;
  });
  openCompanions();
  if (header_.transactionOpen) recover();
}

bool Table::widenColumn(std::string_view name, uint8_t oldLength, uint8_t newLength) {
  requireExclusive("widening a column");
  const size_t column = requireField(name);
  const FieldDef old = header_.fields[column];
  if (old.length != oldLength) return false;
  if (newLength <= oldLength) throw DbfError(path(), "column " + old.name + " can only be widened");
  DbfHeader next = header_;
  next.fields[column].length = newLength;
  try {
    validateFieldDefs(next.fields);
  } catch (const std::invalid_argument& e) {
    throw DbfError(path(), e.what());
  }
  const bool text = old.type == FieldType::Character;
  const bool newKeyLength = old.indexed && text && mdx_;
  replaceData(next, newKeyLength, [&](std::string_view bytes, std::string& out) {
    const size_t padding = newLength - oldLength;
    out.append(bytes.substr(0, old.offset));
    if (!text) out.append(padding, ' ');
    out.append(bytes.substr(old.offset, old.length));
    if (text) out.append(padding, ' ');
    out.append(bytes.substr(old.offset + old.length));
    return true;
  });
  if (newKeyLength) {
    // A wider character key means a new tag definition: write the index anew.
    std::vector<TagSpec> specs = mdx_->tags();
    for (size_t t = 0; t < specs.size(); ++t)
      if (tagFields_[t] == column) specs[t].keyLength = newLength;
    const auto mdxPath = mdx_->path();
    mdx_.reset();
    std::filesystem::remove(mdxPath);
    MdxFile::create(mdxPath, path().stem().string(), specs);
  }
  openCompanions();
  if (header_.transactionOpen) recover();
  return true;
}

}  // namespace orq::dbf
