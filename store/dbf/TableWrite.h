// The frame of one change to a table: the write lock (shared mode), a fresh look at the
// header, the transaction byte set before the first write and the header rewritten with
// the byte cleared when the change is done. A change that throws leaves the byte set only
// when it had already written something, so the next opener repairs it.
#pragma once

#include "store/dbf/Table.h"

namespace orq::dbf {

class TableWrite {
 public:
  explicit TableWrite(Table& table);
  ~TableWrite();
  TableWrite(const TableWrite&) = delete;
  TableWrite& operator=(const TableWrite&) = delete;

  // Marks the header before the first byte of the change is written.
  void begin();
  // Writes the header: new count, today's date, next change counter, transaction byte clear.
  void commit();

 private:
  Table& table_;
  Table::LockScope lock_;
  bool begun_ = false;
  bool committed_ = false;
};

}  // namespace orq::dbf
