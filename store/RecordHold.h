// The current record of a data set held against every other writer for a scope: an operation
// (a send) that reads the record, waits (questions, a transfer) and writes its result to it
// knows that nobody changed it meanwhile. A refusal is the data set's (a message to the clerk,
// then Abort).
#pragma once

#include "store/DataSet.h"

namespace orq::store {

class RecordHold {
 public:
  explicit RecordHold(DataSet& records) : records_(records), held_(records.hold()) {}
  ~RecordHold() { records_.release(held_); }
  RecordHold(const RecordHold&) = delete;
  RecordHold& operator=(const RecordHold&) = delete;

 private:
  DataSet& records_;
  qint64 held_;
};

}  // namespace orq::store
