// POSIX positioned I/O with retries on interruption and short transfers.
#include "store/dbf/RawFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/dbf/DbfError.h"

namespace orq::dbf {

RawFile::RawFile(const std::filesystem::path& path, Access access) : path_(path) {
  // O_CLOEXEC keeps the descriptor from passing to programs started through exec.
  const int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  // An open interrupted by a signal before it completes is retried.
  do fd_ = ::open(path.c_str(), flags);
  while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) fail(std::string("no se puede abrir: ") + std::strerror(errno));
}

RawFile RawFile::create(const std::filesystem::path& path) {
  RawFile file;
  file.path_ = path;
  file.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file.fd_ < 0) file.fail(std::string("cannot create: ") + std::strerror(errno));
  return file;
}

RawFile::~RawFile() { close(); }

// The source is left with -1, so its destructor closes nothing and only one object owns the
// descriptor.
RawFile::RawFile(RawFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  // Without this check, a self-move would close its own descriptor.
  if (this != &other) {
    close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

void RawFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 makes a second close, or the destructor after close, do nothing.
  fd_ = -1;
}

void RawFile::fail(const std::string& what) const { throw DbfError(path_, what); }

uint64_t RawFile::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail(std::string("cannot stat: ") + std::strerror(errno));
  return static_cast<uint64_t>(st.st_size);
}

// pread may return fewer bytes than asked, so the loop continues at the next offset. A return of 0
// means end of file and ends the loop with a short count.
size_t RawFile::readSome(uint64_t offset, void* buffer, size_t length) const {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(std::string("read error: ") + std::strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Turns a short count into an error naming the length and offset expected.
void RawFile::read(uint64_t offset, void* buffer, size_t length) const {
  if (readSome(offset, buffer, length) != length)
    fail("file is truncated (expected " + std::to_string(length) + " bytes at offset " +
         std::to_string(offset) + ")");
}

std::string RawFile::read(uint64_t offset, size_t length) const {
  std::string bytes(length, '\0');
  read(offset, bytes.data(), length);
  return bytes;
}

void RawFile::write(uint64_t offset, std::string_view bytes) {
  size_t done = 0;
  // pwrite may write only part of the bytes. Each pass resumes where the last one stopped, at an
  // explicit offset, so no shared file position moves.
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(std::string("write error: ") + std::strerror(errno));
    }
    done += static_cast<size_t>(n);
  }
}

void RawFile::truncate(uint64_t length) {
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
    fail(std::string("cannot truncate: ") + std::strerror(errno));
}

void RawFile::reserve(uint64_t length) {
#ifdef __linux__
  // Allocating the blocks in one call spares the file system a reservation per page as
  // the writes extend the file. A refusal (file system without fallocate) is no error.
  int result;
  // Mode 0 also extends the file's size. Only an interruption is retried; any other result is
  // ignored.
  do result = ::fallocate(fd_, 0, 0, static_cast<off_t>(length));
  while (result != 0 && errno == EINTR);
#else
  (void)length;
#endif
}

void RawFile::rename(const std::filesystem::path& to) {
  std::error_code error;
  // The error_code form turns a failure into a DbfError naming the file. path_ changes only after
  // the rename succeeds.
  std::filesystem::rename(path_, to, error);
  if (error) fail("cannot rename to " + to.filename().string() + ": " + error.message());
  path_ = to;
}

void RawFile::sync() {
  // fdatasync flushes the data and the metadata needed to read it back, such as the size.
  if (::fdatasync(fd_) != 0) fail(std::string("cannot flush: ") + std::strerror(errno));
}

}  // namespace orq::dbf
