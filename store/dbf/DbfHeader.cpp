// Reading, validating and writing DBF headers.
#include "store/dbf/DbfHeader.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "base/FolderFile.h"
#include "store/dbf/DbfError.h"

namespace orq::dbf {
namespace {

// A header is a fixed 32-byte prefix, then one 32-byte descriptor per column, then the 0x0D
// terminator; a table of 3 columns has a header of 32 + 3×32 + 1 = 129 bytes.
constexpr size_t kPrefixSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;

// Little-endian read, lowest byte first. Each char goes through uint8_t first so a byte of 0x80 or
// more is not sign-extended. For example, bytes 10 27 00 00 (hex) read as 0x2710 = 10000.
uint32_t le32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
// Mirror of le32: writes the lowest byte first. The caller must have sized `b` to hold at+4 bytes.
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

// The version bytes accepted by the parser; any other value makes parseDbfHeader throw.
bool knownVersion(uint8_t v) {
  switch (v) {
    case 0x03: case 0x04: case 0x05: case 0x43: case 0x63: case 0x83: case 0x8B: case 0x8E: case 0xCB:
      return true;
    case 0x84:  // level 4 with the memo bit set, as Perl's XBase and other small writers mark dBase IV memo tables
      return true;
    default:
      return false;
  }
}

// Why a column description is not one dBase accepts; empty when it is fine.
std::string fieldProblem(const FieldDef& f) {
  if (f.name.empty()) return "name is empty";
  // Only ASCII letters, digits and underscore pass, so an accented letter or a space in a name is
  // refused.
  for (char c : f.name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return "name holds a character other than a letter, digit or underscore";
  switch (f.type) {
    case FieldType::Character:
      if (f.length < 1 || f.length > 254 || f.decimals != 0) return "character width must be 1 to 254";
      return {};
    case FieldType::Numeric:
    case FieldType::Float:
      if (f.length < 1 || f.length > 20) return "numeric width must be 1 to 20";
      // Any width allows 0 decimals. Otherwise the width must hold the decimals plus two more
      // characters: width 5 with 3 decimals passes (3 + 2 = 5), but 4 decimals is refused (6 > 5).
      if (f.decimals != 0 && f.decimals + 2 > f.length) return "too many decimals for the width";
      return {};
    case FieldType::Date: return f.length == 8 ? std::string() : "date width must be 8";
    case FieldType::Logical: return f.length == 1 ? std::string() : "logical width must be 1";
    case FieldType::Memo: case FieldType::Binary: case FieldType::General:
      return f.length == 10 ? std::string() : "memo width must be 10";
  }
  // Reached only when `type` holds a value outside the enumerators.
  return "unsupported type";
}

bool knownType(char c) {
  return c == 'C' || c == 'N' || c == 'F' || c == 'D' || c == 'L' || c == 'M' || c == 'B' || c == 'G';
}

}  // namespace

bool DbfHeader::hasMemoFields() const {
  for (const auto& f : fields)
    if (isMemoType(f.type)) return true;
  return false;
}

int DbfHeader::fieldIndex(std::string_view name) const {
  // dBase keeps at most 10 characters of a column name; a longer name given by the program
  // (C_PAGO_DOMIC) means the column stored under its first ten.
  const std::string_view stored = name.substr(0, kMaxFieldName);
  for (size_t i = 0; i < fields.size(); ++i)
    if (equalsNoCase(fields[i].name, stored)) return static_cast<int>(i);
  return -1;
}

// Only ASCII a–z are upper-cased, so other bytes are kept as they are.
std::string storedFieldName(std::string_view name) {
  std::string stored(name.substr(0, kMaxFieldName));
  for (char& c : stored)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return stored;
}

void validateFieldDefs(const std::vector<FieldDef>& fields) {
  if (fields.empty()) throw std::invalid_argument("a table needs at least one column");
  if (fields.size() > 255) throw std::invalid_argument("a table has at most 255 columns");
  // Starts at 1 for the deletion flag that leads every record. The 65535 limit is what the 16-bit
  // record length in the prefix can hold.
  size_t width = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (auto problem = fieldProblem(fields[i]); !problem.empty())
      throw std::invalid_argument("column " + fields[i].name + ": " + problem);
    // Names are compared as stored, so "Nombre" and "NOMBRE", or two names that agree in their
    // first ten characters, count as the same column.
    for (size_t j = 0; j < i; ++j)
      if (equalsNoCase(storedFieldName(fields[i].name), storedFieldName(fields[j].name)))
        throw std::invalid_argument("column " + fields[i].name + " appears twice");
    width += fields[i].length;
  }
  if (width > 65535) throw std::invalid_argument("records would be longer than 65535 bytes");
}

DbfHeader parseDbfHeader(const std::filesystem::path& path, std::string_view bytes, uint64_t fileSize) {
  auto bad = [&](const std::string& what) -> DbfError { return DbfError(path, "damaged table header: " + what); };
  // The checks run in this order so that each byte read below lies within `bytes`: the prefix
  // first, then the header length against both the file and the buffer.
  if (bytes.size() < kPrefixSize) throw bad("file is shorter than a header");
  DbfHeader h;
  h.version = uint8_t(bytes[0]);
  if (!knownVersion(h.version)) throw bad("unknown version byte " + std::to_string(h.version));
  // The year byte counts from 1900; byte 125 means 2025.
  h.lastUpdate = Date{1900 + uint8_t(bytes[1]), uint8_t(bytes[2]), uint8_t(bytes[3])};
  h.recordCount = le32(bytes, 4);
  h.headerLength = le16(bytes, 8);
  h.recordLength = le16(bytes, 10);
  h.transactionOpen = bytes[14] != 0;
  h.changeCounter = le32(bytes, 16);
  h.productionIndex = (bytes[28] & 0x01) != 0;
  h.languageDriver = uint8_t(bytes[29]);
  // The smallest header possible is the prefix, one descriptor and the terminator, which is 65
  // bytes.
  if (h.headerLength < kPrefixSize + kDescriptorSize + 1) throw bad("header length too small");
  if (h.headerLength > fileSize) throw bad("header length past the end of the file");
  if (bytes.size() < h.headerLength) throw bad("header is truncated");
  if (h.recordLength < 2) throw bad("record length too small");

  uint32_t offset = 1;
  size_t at = kPrefixSize;
  // The terminator is tested before the whole-descriptor bound, so it may sit in the header's last
  // byte. A header that ends without a terminator throws instead of running on.
  for (;; at += kDescriptorSize) {
    if (at >= h.headerLength) throw bad("field descriptors run past the header without a terminator");
    if (bytes[at] == kTerminator) break;
    if (at + kDescriptorSize > h.headerLength) throw bad("field descriptor past the header");
    const std::string_view d = bytes.substr(at, kDescriptorSize);
    FieldDef f;
    // The name takes up to 11 bytes, ends at the first NUL, and loses any trailing spaces.
    const size_t nameEnd = d.substr(0, 11).find('\0');
    f.name = std::string(d.substr(0, nameEnd == std::string_view::npos ? 11 : nameEnd));
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    if (!knownType(d[11])) throw bad("field " + f.name + " has an unsupported type '" + std::string(1, d[11]) + "'");
    // This cast follows knownType, so `type` always holds one of the enumerators.
    f.type = static_cast<FieldType>(d[11]);
    f.length = uint8_t(d[16]);
    f.decimals = uint8_t(d[17]);
    f.indexed = d[31] != 0;
    f.offset = static_cast<uint16_t>(offset);
    if (auto problem = fieldProblem(f); !problem.empty()) throw bad("field " + f.name + ": " + problem);
    offset += f.length;
    h.fields.push_back(std::move(f));
  }
  if (h.fields.empty()) throw bad("no fields");
  // The column widths plus the flag byte must add up exactly to the stored record length.
  if (offset != h.recordLength)
    throw bad("record length " + std::to_string(h.recordLength) + " does not match the fields (" +
              std::to_string(offset) + ")");
  // The product is computed in 64 bits so that a large record count cannot wrap. The division in
  // the message is well defined because of the earlier checks: headerLength ≤ fileSize and
  // recordLength ≥ 2.
  const uint64_t needed = h.headerLength + uint64_t(h.recordCount) * h.recordLength;
  if (needed > fileSize)
    throw bad("the header counts " + std::to_string(h.recordCount) + " records but the file holds only " +
              std::to_string((fileSize - h.headerLength) / h.recordLength));
  return h;
}

// Offsets, record length and header length are all recomputed from `fields`, so any values already
// in `h` for these are overwritten.
std::string buildDbfHeader(DbfHeader& h) {
  uint16_t offset = 1;
  for (auto& f : h.fields) {
    f.offset = offset;
    offset = static_cast<uint16_t>(offset + f.length);
  }
  h.recordLength = offset;
  h.headerLength = static_cast<uint16_t>(kPrefixSize + kDescriptorSize * h.fields.size() + 1);
  std::string bytes(h.headerLength, '\0');
  // The prefix is patched from zeros, so every byte that the engine does not maintain is zero in a
  // new table.
  bytes.replace(0, kPrefixSize, patchDbfPrefix(std::string(kPrefixSize, '\0'), h));
  size_t at = kPrefixSize;
  for (const auto& f : h.fields) {
    std::memcpy(&bytes[at], f.name.data(), f.name.size());
    bytes[at + 11] = static_cast<char>(f.type);
    bytes[at + 16] = static_cast<char>(f.length);
    bytes[at + 17] = static_cast<char>(f.decimals);
    bytes[at + 31] = f.indexed ? 1 : 0;
    at += kDescriptorSize;
  }
  bytes[at] = kTerminator;
  return bytes;
}

std::string patchDbfPrefix(std::string b, const DbfHeader& h) {
  // Pads a short `old` with zeros, or cuts a long one, to exactly 32 bytes.
  b.resize(kPrefixSize, '\0');
  b[0] = static_cast<char>(h.version);
  b[1] = static_cast<char>(h.lastUpdate.year - 1900);
  b[2] = static_cast<char>(h.lastUpdate.month);
  b[3] = static_cast<char>(h.lastUpdate.day);
  put32(b, 4, h.recordCount);
  put16(b, 8, h.headerLength);
  put16(b, 10, h.recordLength);
  b[14] = h.transactionOpen ? 1 : 0;
  put32(b, 16, h.changeCounter);
  // Only bit 0 of byte 28 changes; the other bits are kept as found.
  b[28] = static_cast<char>(h.productionIndex ? (b[28] | 0x01) : (b[28] & ~0x01));
  b[29] = static_cast<char>(h.languageDriver);
  return b;
}

Date today() {
  const auto now = std::chrono::system_clock::now();
  // Days are floored from system_clock, which counts in UTC, so this is the UTC calendar date.
  const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(now)};
  return Date{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

}  // namespace orq::dbf
