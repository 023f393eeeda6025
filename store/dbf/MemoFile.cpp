// Reading and writing memos in dBase III and dBase IV memo files.
#include "store/dbf/MemoFile.h"

#include <algorithm>
#include <cstring>

#include "store/dbf/DbfError.h"

namespace orq::dbf {
namespace {

constexpr char kDBase4Signature[] = "\xFF\xFF\x08\x00";
constexpr std::string_view kDBase3End = "\x1A\x1A";
// The stored dBase IV length counts these 8 bytes, so a memo of 100 bytes is stored with length
// 108.
constexpr size_t kDBase4Prefix = 8;

// Each byte is cast to uint8_t before shifting, so a byte of 0x80 or above does not sign-extend
// into the higher bytes.
uint32_t le32(const char* b) {
  return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
         uint32_t(uint8_t(b[3])) << 24;
}
std::string bytes32(uint32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
  return b;
}

}  // namespace

void MemoFile::create(const std::filesystem::path& path, Style style, std::string_view tableName,
                      uint16_t blockSize) {
  // The header fills a whole block, so the first memo starts at block 1. Its first word, the next
  // free block, is set to 1.
  std::string header(blockSize, '\0');
  header.replace(0, 4, bytes32(1));
  // The table name is cut to 8 bytes. A shorter name leaves zeros behind it.
  const std::string name(tableName.substr(0, 8));
  std::memcpy(&header[8], name.data(), name.size());
  header[16] = style == Style::DBase3 ? 3 : 0;
  header[20] = char(blockSize & 0xFF);
  header[21] = char(blockSize >> 8);
  RawFile::create(path).write(0, header);
}

MemoFile::MemoFile(const std::filesystem::path& path, RawFile::Access access, Style style)
    : file_(path, access), style_(style) {
  reload();
}

void MemoFile::reload() {
  size_ = file_.size();
  if (size_ < 24) file_.fail("damaged memo file: shorter than its header");
  const std::string header = file_.read(0, 24);
  // A version byte of 3 overrides the style passed to the constructor.
  if (header[16] == 3) style_ = Style::DBase3;
  const uint16_t declared = uint16_t(uint8_t(header[20]) | uint8_t(header[21]) << 8);
  // dBase III files always use 512-byte blocks whatever the header declares. A dBase IV file that
  // declares 0 also gets 512.
  blockSize_ = style_ == Style::DBase3 ? 512 : (declared == 0 ? 512 : declared);
  if (blockSize_ < 32) file_.fail("damaged memo file: block size " + std::to_string(blockSize_));
}

// Rounds up, so a partly filled last block counts: a size of 1030 with 512-byte blocks gives 3.
uint32_t MemoFile::endBlock() const { return static_cast<uint32_t>((size_ + blockSize_ - 1) / blockSize_); }

std::string MemoFile::read(uint32_t block) const {
  const uint64_t start = uint64_t(block) * blockSize_;
  // Block 0 is the header, so it never holds a memo.
  if (block == 0 || start >= size_)
    file_.fail("damaged memo file: block " + std::to_string(block) + " is past the end of the file");
  if (style_ == Style::DBase4) {
    char prefix[kDBase4Prefix];
    if (file_.readSome(start, prefix, kDBase4Prefix) != kDBase4Prefix || std::memcmp(prefix, kDBase4Signature, 4) != 0)
      file_.fail("damaged memo file: no memo starts at block " + std::to_string(block));
    const uint32_t length = le32(prefix + 4);
    // A length below 8 cannot count its own prefix. Example: a memo at byte 512 with length 20
    // needs the file to reach byte 532.
    if (length < kDBase4Prefix || start + length > size_)
      file_.fail("damaged memo file: the memo at block " + std::to_string(block) + " claims " +
                 std::to_string(length) + " bytes, past the end of the file");
    return file_.read(start + kDBase4Prefix, length - kDBase4Prefix);
  }
  // dBase III: read on until the end marker; the file's end bounds the search.
  std::string text;
  std::string chunk(blockSize_, '\0');
  for (uint64_t at = start; at < size_; at += blockSize_) {
    const size_t n = file_.readSome(at, chunk.data(), blockSize_);
    text.append(chunk.data(), n);
    // The search restarts one byte before the new chunk. A marker split across two reads, one 0x1A
    // ending a chunk and one starting the next, is still found, and earlier text is not searched
    // again.
    const size_t searchFrom = text.size() > n + 1 ? text.size() - n - 1 : 0;
    if (const size_t end = text.find(kDBase3End, searchFrom); end != std::string::npos) {
      text.resize(end);
      return text;
    }
  }
  // Files written by older tools may end the last memo with the end of the file or one 0x1A.
  if (!text.empty() && text.back() == '\x1A') text.pop_back();
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

uint32_t MemoFile::blockCount(uint32_t block) const {
  if (style_ == Style::DBase4) {
    const std::string prefix = file_.read(uint64_t(block) * blockSize_, kDBase4Prefix);
    // The stored length includes the prefix: 8 + 1000 bytes with 512-byte blocks occupy 2 blocks.
    return static_cast<uint32_t>((le32(prefix.data() + 4) + blockSize_ - 1) / blockSize_);
  }
  // The text plus its two-byte marker, rounded up to whole blocks.
  return static_cast<uint32_t>((read(block).size() + kDBase3End.size() + blockSize_ - 1) / blockSize_);
}

std::string MemoFile::frame(std::string_view bytes) const {
  if (style_ == Style::DBase4)
    return std::string(kDBase4Signature, 4) + bytes32(static_cast<uint32_t>(bytes.size() + kDBase4Prefix)) +
           std::string(bytes);
  // Two 0x1A bytes inside the text would end the memo early when read back, so such bytes are
  // refused.
  if (bytes.find(kDBase3End) != std::string_view::npos)
    file_.fail("a dBase III memo cannot hold two 0x1A bytes in a row");
  return std::string(bytes) + std::string(kDBase3End);
}

uint32_t MemoFile::write(std::string_view bytes, uint32_t oldBlock) {
  if (bytes.empty()) return 0;
  const std::string framed = frame(bytes);
  // The old place is reused only if it lies inside the file and the framed memo needs no more
  // blocks than the old memo held. Otherwise the memo goes to the end and the old blocks are left
  // as they are.
  if (oldBlock != 0 && oldBlock < endBlock()) {
    const uint32_t room = blockCount(oldBlock);
    if ((framed.size() + blockSize_ - 1) / blockSize_ <= room) {
      file_.write(uint64_t(oldBlock) * blockSize_, framed);
      return oldBlock;
    }
  }
  return append(framed);
}

uint32_t MemoFile::append(std::string_view framed) {
  // At least block 1, so an append never lands on the header.
  const uint32_t block = std::max<uint32_t>(endBlock(), 1);
  const uint32_t blocks = static_cast<uint32_t>((framed.size() + blockSize_ - 1) / blockSize_);
  std::string padded(framed);
  // Padding to whole blocks keeps the next append on a block boundary. This lets size_ be updated
  // here without asking the file system.
  padded.resize(size_t(blocks) * blockSize_, '\0');
  file_.write(uint64_t(block) * blockSize_, padded);
  size_ = uint64_t(block + blocks) * blockSize_;
  // The header's next-free word becomes the first block past this memo: 2 blocks appended at block
  // 3 store 5.
  file_.write(0, bytes32(block + blocks));
  return block;
}

}  // namespace orq::dbf
