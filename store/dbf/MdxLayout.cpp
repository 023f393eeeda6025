// Reading and writing the MDX file header, tag table and tag headers. Values dBase IV puts
// in fields nobody documents (key format 0x10, the 0x02 and 0x1B markers) are copied as
// dBase writes them so that dBase itself accepts our files.
#include "store/dbf/MdxLayout.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "store/dbf/MdxBytes.h"

namespace orq::dbf {
namespace {

// The table begins at byte 544 and holds 32-byte entries, so the 47-tag maximum ends at 544 + 47 ×
// 32 = 2048 bytes, exactly the four header pages.
constexpr size_t kTagTableOffset = 544;
constexpr size_t kTagEntryBytes = 32;
constexpr size_t kTagNameBytes = 10;
// Offsets inside a tag's header block: the key expression starts at byte 24 and may fill 220
// bytes.
constexpr size_t kExpressionOffset = 24;
constexpr size_t kExpressionBytes = 220;
constexpr uint8_t kVersion = 2;
constexpr uint8_t kKeyFormat = 0x10;

bool isKeyType(char c) { return c == 'C' || c == 'N' || c == 'D'; }

// Zero means the key type puts no fixed length on the key, which is the case for character keys;
// checkKeyLength then only applies the 1..100 range.
uint16_t requiredKeyLength(KeyType type) {
  return type == KeyType::Numeric ? kNumericKeyLength : type == KeyType::Date ? kDateKeyLength : 0;
}

// Rejects a zero length, a length over 100, and a fixed-type mismatch. For example, a numeric tag
// with length 10 fails because numeric keys need 12.
void checkKeyLength(const RawFile& file, const std::string& tag, KeyType type, uint16_t keyLength) {
  const uint16_t required = requiredKeyLength(type);
  if (keyLength == 0 || keyLength > kMdxMaxKeyLength || (required != 0 && keyLength != required))
    file.fail("tag " + tag + " has an invalid key length " + std::to_string(keyLength));
}

// dBase links the tag table entries into a binary search tree by name, each entry naming
// its children and parent by 1-based position (0 = none).
struct Threads {
  uint8_t lower = 0, higher = 0, parent = 0;
};

// Inserts the tags in table order into an unbalanced search tree whose root is entry 0, comparing
// names bytewise. For tags B, A, C: A becomes B's lower child (2) and C its higher child (3), and
// both record parent 1.
std::vector<Threads> tagThreads(const std::vector<MdxTag>& tags) {
  std::vector<Threads> threads(tags.size());
  for (size_t i = 1; i < tags.size(); ++i) {
    size_t at = 0;
    for (;;) {
      // Takes a reference to the child slot so that an empty slot can be filled in place; equal
      // names go to the higher side.
      uint8_t& child = tags[i].spec.name < tags[at].spec.name ? threads[at].lower : threads[at].higher;
      if (child == 0) {
        child = static_cast<uint8_t>(i + 1);
        threads[i].parent = static_cast<uint8_t>(at + 1);
        break;
      }
      // Slots hold 1-based positions, so the next entry to compare is the slot value minus one.
      at = child - 1;
    }
  }
  return threads;
}

// Replaces a run of bytes with a run of the same length, so the buffer never changes size. Text
// shorter than `width` leaves the remaining bytes as they were, which are zeros in freshly built
// buffers.
void putText(std::string& out, size_t offset, const std::string& text, size_t width) {
  out.replace(offset, std::min(text.size(), width), text.substr(0, width));
}

// Cuts the field at its first NUL (find gives npos when there is none, and min keeps the whole
// field), then drops trailing blanks.
std::string textAt(const std::string& bytes, size_t offset, size_t width) {
  std::string text = bytes.substr(offset, width);
  text.resize(std::min(text.find('\0'), text.size()));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The 4-byte pointer plus the key, rounded up to a multiple of four. Key 10 gives (10+7)/4×4 = 16,
// key 12 gives 16, and key 8 gives 12.
uint16_t mdxItemLength(uint16_t keyLength) { return static_cast<uint16_t>((keyLength + 4 + 3) / 4 * 4); }

// A 16-byte item gives (1024−12)/16 = 63 entries; a 100-byte key (104-byte item) gives 9.
uint16_t mdxMaxKeys(uint16_t itemLength) {
  // Count and spare word at the front, a branch's rightmost pointer at the end.
  return static_cast<uint16_t>((kMdxBlockBytes - 12) / itemLength);
}

// Names are upper-cased before the length and duplicate checks, so "ped" and "PED" clash. Numeric
// and date lengths are overwritten with 12 and 8 whatever the caller gave.
std::vector<TagSpec> checkedTagSpecs(const RawFile& file, std::vector<TagSpec> specs) {
  if (specs.empty() || specs.size() > kMdxMaxTags)
    file.fail("an index holds 1 to 47 tags, not " + std::to_string(specs.size()));
  for (TagSpec& spec : specs) {
    std::transform(spec.name.begin(), spec.name.end(), spec.name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (spec.name.empty() || spec.name.size() > kTagNameBytes)
      file.fail("tag name \"" + spec.name + "\" must have 1 to 10 characters");
    if (spec.expression.empty() || spec.expression.size() > kExpressionBytes)
      file.fail("tag " + spec.name + " has an empty or too long key expression");
    if (spec.type == KeyType::Numeric || spec.type == KeyType::Date)
      spec.keyLength = requiredKeyLength(spec.type);
    checkKeyLength(file, spec.name, spec.type, spec.keyLength);
  }
  for (size_t i = 0; i < specs.size(); ++i)
    for (size_t j = i + 1; j < specs.size(); ++j)
      if (specs[i].name == specs[j].name) file.fail("tag " + specs[i].name + " is given twice");
  return specs;
}

// Builds all 2048 header bytes. The tag entries and their search-tree links follow the order of
// header.tags.
std::string encodeMdxHeader(const MdxHeader& header) {
  std::string out(kMdxFirstBlockPage * kMdxPageBytes, '\0');
  out[0] = static_cast<char>(kVersion);
  std::copy(header.created.begin(), header.created.end(), out.begin() + 1);
  putText(out, 4, header.dbfName, 16);
  putLe16(&out[20], kMdxBlockPages);
  putLe16(&out[22], kMdxBlockBytes);
  out[24] = 1;  // production index: opened with its table
  // readMdxHeader treats this byte as the limit on the tag count, so files written here accept up
  // to 47 tags.
  out[25] = 48;
  out[26] = static_cast<char>(kTagEntryBytes);
  putLe16(&out[28], static_cast<uint16_t>(header.tags.size()));
  // Bytes 32..43 come from encodeMdxCounts, so the counts written here have the same layout as
  // that function's output.
  out.replace(32, 12, encodeMdxCounts(header));
  // Bytes 44..46 get the current date on every encode, while bytes 1..3 keep the creation date
  // from the header.
  const std::array<uint8_t, 3> today = mdxToday();
  std::copy(today.begin(), today.end(), out.begin() + 44);

  const std::vector<Threads> threads = tagThreads(header.tags);
  for (size_t i = 0; i < header.tags.size(); ++i) {
    const MdxTag& tag = header.tags[i];
    // Entry i sits at 544 + 32i; for example, the third tag is at byte 608.
    const size_t at = kTagTableOffset + i * kTagEntryBytes;
    putLe32(&out[at], tag.headerPage);
    putText(out, at + 4, tag.spec.name, kTagNameBytes);
    out[at + 15] = static_cast<char>(kKeyFormat);
    out[at + 16] = static_cast<char>(threads[i].lower);
    out[at + 17] = static_cast<char>(threads[i].higher);
    out[at + 18] = static_cast<char>(threads[i].parent);
    out[at + 19] = 0x02;
    out[at + 20] = static_cast<char>(tag.spec.type);
  }
  return out;
}

std::string encodeMdxCounts(const MdxHeader& header) {
  std::string out(12, '\0');
  putLe32(&out[0], header.pageCount);
  putLe32(&out[4], header.firstFree);
  putLe32(&out[8], header.freeBlocks);
  return out;
}

std::string encodeMdxTagRoot(const MdxTag& tag) {
  std::string out(8, '\0');
  putLe32(&out[0], tag.root);
  putLe32(&out[4], tag.pages);
  return out;
}

std::string encodeMdxTagHeader(const MdxTag& tag) {
  std::string out(kMdxBlockBytes, '\0');
  out.replace(0, 8, encodeMdxTagRoot(tag));
  out[8] = static_cast<char>(kKeyFormat);
  out[9] = static_cast<char>(tag.spec.type);
  out[11] = 0x1B;
  putLe16(&out[12], tag.spec.keyLength);
  putLe16(&out[14], tag.maxKeys);
  // This word is 1 only for date tags and 0 otherwise.
  putLe16(&out[16], tag.spec.type == KeyType::Date ? 1 : 0);  // dates compare as doubles
  putLe16(&out[18], tag.itemLength);
  out[20] = 1;  // serial number of the tag's definition
  putText(out, kExpressionOffset, tag.spec.expression, kExpressionBytes);
  out[480] = 1;  // the key is one field as it stands
  return out;
}

// The size is checked before the 2048-byte read, so that read always lies within the file. Each
// tag header block is read only after its page passes inBlocks.
MdxHeader readMdxHeader(const RawFile& file) {
  const uint64_t fileSize = file.size();
  if (fileSize < kMdxFirstBlockPage * kMdxPageBytes)
    file.fail("file is too short to be an index (" + std::to_string(fileSize) + " bytes)");
  const std::string bytes = file.read(0, kMdxFirstBlockPage * kMdxPageBytes);
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };

  if (byte(0) != kVersion)
    file.fail("not a dBase IV index (version byte " + std::to_string(byte(0)) + ")");
  if (getLe16(&bytes[20]) != kMdxBlockPages || getLe16(&bytes[22]) != kMdxBlockBytes)
    file.fail("unsupported block size " + std::to_string(getLe16(&bytes[22])) + " bytes, " +
              std::to_string(getLe16(&bytes[20])) + " pages");
  if (byte(26) != kTagEntryBytes)
    file.fail("unsupported tag entry length " + std::to_string(byte(26)));
  const uint16_t tagCount = getLe16(&bytes[28]);
  // The count must fit both the 47-entry limit and the capacity stored in byte 25.
  if (tagCount > kMdxMaxTags || tagCount > byte(25))
    file.fail("tag count " + std::to_string(tagCount) + " is more than the table holds");

  MdxHeader header;
  header.dbfName = textAt(bytes, 4, 16);
  std::copy(bytes.begin() + 1, bytes.begin() + 4, header.created.begin());
  header.pageCount = getLe32(&bytes[32]);
  header.firstFree = getLe32(&bytes[36]);
  header.freeBlocks = getLe32(&bytes[40]);
  // A 5120-byte file holds 10 pages, so a header claiming 12 is rejected. This check also ensures
  // pageCount ≥ 4, so the subtraction in inBlocks cannot wrap.
  if (header.pageCount < kMdxFirstBlockPage ||
      static_cast<uint64_t>(header.pageCount) * kMdxPageBytes > fileSize)
    file.fail("header counts " + std::to_string(header.pageCount) + " pages but the file holds " +
              std::to_string(fileSize / kMdxPageBytes));
  // A block starts on a page that leaves room for both of its pages. With pageCount 10, start
  // pages 4 to 8 pass.
  const auto inBlocks = [&](uint32_t page) {
    return page >= kMdxFirstBlockPage && page <= header.pageCount - kMdxBlockPages;
  };
  if (header.firstFree != 0 && !inBlocks(header.firstFree))
    file.fail("first free page " + std::to_string(header.firstFree) + " is outside the file");
  // Every free block takes two pages, so a file of pageCount pages has room for at most
  // pageCount/2 free blocks.
  if (header.freeBlocks > header.pageCount / kMdxBlockPages)
    file.fail("free block count " + std::to_string(header.freeBlocks) + " is impossible");

  for (size_t i = 0; i < tagCount; ++i) {
    const size_t at = kTagTableOffset + i * kTagEntryBytes;
    MdxTag tag;
    tag.headerPage = getLe32(&bytes[at]);
    // Reads 11 bytes and trims at the first NUL or trailing blanks.
    tag.spec.name = textAt(bytes, at + 4, kTagNameBytes + 1);
    const char type = bytes[at + 20];
    const std::string what = "tag " + std::to_string(i + 1) + " (" + tag.spec.name + ")";
    if (tag.spec.name.empty()) file.fail(what + " has no name");
    if (!isKeyType(type)) file.fail(what + " has an unknown key type");
    if (!inBlocks(tag.headerPage))
      file.fail(what + " has its header at page " + std::to_string(tag.headerPage) +
                ", outside the file");
    tag.spec.type = static_cast<KeyType>(type);

    const std::string head = file.read(uint64_t{tag.headerPage} * kMdxPageBytes, kMdxBlockBytes);
    tag.root = getLe32(&head[0]);
    tag.pages = getLe32(&head[4]);
    tag.spec.keyLength = getLe16(&head[12]);
    tag.maxKeys = getLe16(&head[14]);
    tag.itemLength = getLe16(&head[18]);
    tag.spec.expression = textAt(head, kExpressionOffset, kExpressionBytes);
    // The type in the tag header must match the one in the tag table entry.
    if (head[9] != type) file.fail(what + " has a different key type in its header");
    if (!inBlocks(tag.root))
      file.fail(what + " has its root at page " + std::to_string(tag.root) + ", outside the file");
    checkKeyLength(file, what, tag.spec.type, tag.spec.keyLength);
    // MdxNode places items at 8 + i × itemLength, so an item length or key count beyond what the
    // key length allows would put items past the end of the block.
    if (tag.itemLength != mdxItemLength(tag.spec.keyLength))
      file.fail(what + " has key item length " + std::to_string(tag.itemLength) +
                " for keys of " + std::to_string(tag.spec.keyLength) + " bytes");
    if (tag.maxKeys == 0 || tag.maxKeys > mdxMaxKeys(tag.itemLength))
      file.fail(what + " claims " + std::to_string(tag.maxKeys) + " keys per block");
    header.tags.push_back(std::move(tag));
  }
  return header;
}

// Returns years since 1900 and a 1-based month, the same form as MdxHeader::created; localtime_r
// is the POSIX call.
std::array<uint8_t, 3> mdxToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<uint8_t>(local.tm_year), static_cast<uint8_t>(local.tm_mon + 1),
          static_cast<uint8_t>(local.tm_mday)};
}

}  // namespace orq::dbf
