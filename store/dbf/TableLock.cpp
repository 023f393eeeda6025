// fcntl open-file-description locks on the DBF's lock bytes.
#include "store/dbf/TableLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "store/dbf/RawFile.h"
#include "store/dbf/TableInUse.h"

namespace orq::dbf {
namespace {

constexpr off_t kOpenByte = 0x7FFFFFFE;
constexpr off_t kWriteByte = 0x7FFFFFFD;

bool tryLock(int fd, off_t byte, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return false;
  }
  return true;
}

}  // namespace

void TableLock::holdOpen(const RawFile& dbf, bool exclusive) {
  if (!tryLock(dbf.fd(), kOpenByte, exclusive ? F_WRLCK : F_RDLCK))
    throw TableInUse(dbf.path(), exclusive ? "cannot open exclusively: the table is in use by another process"
                                           : "cannot open: another process holds the table exclusively");
}

TableLock::TableLock(const RawFile& dbf, Kind kind, std::chrono::milliseconds patience) : dbf_(dbf) {
  const short type = kind == Kind::Write ? F_WRLCK : F_RDLCK;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::microseconds(50);
  while (!tryLock(dbf.fd(), kWriteByte, type)) {
    if (errno != EAGAIN && errno != EACCES) dbf.fail(std::string("cannot lock: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline)
      dbf.fail("the table stayed locked by another process; try again");
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

TableLock::~TableLock() { tryLock(dbf_.fd(), kWriteByte, F_UNLCK); }

}  // namespace orq::dbf
