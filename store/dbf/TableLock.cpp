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
// Record n's lock byte is kRecordRegion + n; the region ends well below the two bytes above.
constexpr off_t kRecordRegion = 0x40000000;
// Record bytes run from 0x40000001 up to 0x40000000 + 0x3FFFFF00 = 0x7FFFFF00. That stays below
// the write byte 0x7FFFFFFD, so no record lock overlaps the table locks.
constexpr uint32_t kMostLockableRecords = 0x3FFFFF00;

// F_OFD_SETLK never waits, and only EINTR is retried. On false, errno is still fcntl's, so callers
// can tell contention (EAGAIN or EACCES) from other failures.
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
  // A shared opener read-locks the open byte and an exclusive one write-locks it. Any number of
  // shared openers coexist, while an exclusive holder conflicts with every other.
  if (!tryLock(dbf.fd(), kOpenByte, exclusive ? F_WRLCK : F_RDLCK))
    throw TableInUse(dbf.path(), exclusive ? "no se puede abrir en forma exclusiva: otra estación o programa la está usando"
                                           : "no se puede abrir: otra estación o programa la tiene abierta en forma exclusiva");
}

TableLock::TableLock(const RawFile& dbf, Kind kind, std::chrono::milliseconds patience) : dbf_(dbf) {
  const short type = kind == Kind::Write ? F_WRLCK : F_RDLCK;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::microseconds(50);
  // Polls with a doubling pause of 50, 100, 200 and so on up to 12800 µs, then 20 ms each, until
  // the deadline.
  while (!tryLock(dbf.fd(), kWriteByte, type)) {
    if (errno != EAGAIN && errno != EACCES) dbf.fail(std::string("no se puede bloquear: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline)
      dbf.fail("otra estación o programa mantiene bloqueada la tabla; intente nuevamente");
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

TableLock::~TableLock() { tryLock(dbf_.fd(), kWriteByte, F_UNLCK); }

bool TableLock::tryHoldRecord(const RawFile& dbf, uint32_t recno) {
  // Record 0 and numbers past the lockable limit have no lock byte and are refused.
  if (recno == 0 || recno > kMostLockableRecords) dbf.fail("no se puede bloquear el registro " + std::to_string(recno));
  if (tryLock(dbf.fd(), kRecordRegion + off_t(recno), F_WRLCK)) return true;
  if (errno != EAGAIN && errno != EACCES) dbf.fail(std::string("no se puede bloquear: ") + std::strerror(errno));
  return false;
}

void TableLock::releaseRecord(const RawFile& dbf, uint32_t recno) {
  // Out-of-range numbers never got a lock, so releasing them does nothing.
  if (recno == 0 || recno > kMostLockableRecords) return;
  tryLock(dbf.fd(), kRecordRegion + off_t(recno), F_UNLCK);
}

}  // namespace orq::dbf
