// A file opened for positioned reads and writes, whose errors are DbfErrors naming the file.
// Every byte the engine reads or writes goes through here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orq::dbf {

class RawFile {
 public:
  enum class Access { ReadOnly, ReadWrite };

  RawFile() = default;
  RawFile(const std::filesystem::path& path, Access access);
  static RawFile create(const std::filesystem::path& path);  // truncates an existing file
  ~RawFile();
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }

  uint64_t size() const;
  // Reads exactly `length` bytes at `offset`; a short read is an error ("truncated").
  std::string read(uint64_t offset, size_t length) const;
  void read(uint64_t offset, void* buffer, size_t length) const;
  // Reads up to `length` bytes; returns how many were read.
  size_t readSome(uint64_t offset, void* buffer, size_t length) const;
  void write(uint64_t offset, std::string_view bytes);
  void truncate(uint64_t length);
  // Sets the file's size to at least `length`, asking the file system for all the room at
  // once; does nothing where the file system cannot. For a file about to be written whole.
  void reserve(uint64_t length);
  void sync();
  // Gives the file another name in the file system, keeping it open.
  void rename(const std::filesystem::path& to);
  void close();

  [[noreturn]] void fail(const std::string& what) const;

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace orq::dbf
