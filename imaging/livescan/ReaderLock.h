// A reader held by this program: an exclusive lock on a file named after the reader in the
// temporary folder, which the system lets go when the program ends however it ends. Vadelo
// and Tactora both take it before they open a reader, so that one of them never takes over
// a reader the other is using (libfprint's virtual reader, for one, would move its socket).
#pragma once

#include <QString>

namespace orq::imaging {

class ReaderLock {
 public:
  // Tries to take the lock of the reader `key` at once; ours() says whether the reader may be
  // used (also when no lock file can be made: then there is nothing to agree on).
  explicit ReaderLock(const QString& key);
  ~ReaderLock();
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;

  bool ours() const { return ours_; }

 private:
  int fd_ = -1;
  bool ours_ = false;
};

}  // namespace orq::imaging
