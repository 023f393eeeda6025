// Holder slots of record locks, written and read with positioned I/O on the shared file.
#include "store/dbf/LockHolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "base/WorkFolder.h"
#include "store/dbf/Table.h"

namespace orq::dbf {
namespace {

constexpr size_t kSlot = 64;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

LockHolders::LockHolders(const std::filesystem::path& dbf) : path_(companionFile(dbf, ".LCK")) {}

// The name is best effort: a folder where it cannot be written still locks.
void LockHolders::claim(uint32_t recno) const {
  const Fd file(::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0664));
  if (file.get() < 0) return;
  std::string slot = workstationName().substr(0, kSlot);
  slot.resize(kSlot, '\0');
  [[maybe_unused]] const ssize_t written = ::pwrite(file.get(), slot.data(), kSlot, off_t(recno - 1) * off_t(kSlot));
}

std::string LockHolders::holder(uint32_t recno) const {
  const Fd file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  char slot[kSlot] = {};
  if (file.get() < 0 || ::pread(file.get(), slot, kSlot, off_t(recno - 1) * off_t(kSlot)) <= 0 || slot[0] == '\0')
    return "desconocida";
  // Written by another workstation: only its printable characters are shown.
  std::string name(slot, std::find(slot, slot + kSlot, '\0'));
  std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7F; });
  return name.empty() ? "desconocida" : name;
}

}  // namespace orq::dbf
