// Locks that let several processes share one table safely. They are open-file-description
// locks on bytes far past the end of the DBF, so they never cover data and never clash with
// another handle of the same process:
//   - the open byte: read-locked by every shared opener, write-locked by an exclusive one;
//   - the write byte: write-locked for the length of one change, read-locked while reading;
//   - one byte per record, below them (the record-lock region): write-locked by the handle
//     that edits the record, for as long as the edit lasts.
// A lock dies with the handle that holds it, so a killed workstation frees its records.
#pragma once

#include <chrono>
#include <cstdint>

namespace orq::dbf {

class RawFile;

class TableLock {
 public:
  enum class Kind { Read, Write };

  // Takes the open lock at once or throws TableInUse.
  static void holdOpen(const RawFile& dbf, bool exclusive);

  // Holds the write byte for the scope's lifetime. Waits up to `patience` for another
  // process to finish its change, then throws DbfError.
  TableLock(const RawFile& dbf, Kind kind, std::chrono::milliseconds patience = std::chrono::seconds(10));
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  // A record's lock byte: taken at once or refused (false); taking it again through the
  // same handle succeeds. Released explicitly or when the handle closes.
  static bool tryHoldRecord(const RawFile& dbf, uint32_t recno);
  static void releaseRecord(const RawFile& dbf, uint32_t recno);

 private:
  const RawFile& dbf_;
};

}  // namespace orq::dbf
