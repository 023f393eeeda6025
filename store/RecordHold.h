// The current record of a data set held against every other writer for a scope: an operation
// (a send) that reads the record, waits (questions, a transfer) and writes its result to it
// knows that nobody changed it meanwhile. A refusal is the data set's (a message to the clerk,
// then Abort).
#pragma once

#include <optional>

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

// Holds the current record of `records` in `hold`, unless it is being edited or inserted (an
// edit holds its record already). False, once the clerk was told why, when another
// workstation holds it: the operation (a send, a capture) must not start.
inline bool holdUnlessEditing(DataSet& records, std::optional<RecordHold>& hold) {
  if (records.state() != DataSetState::Browse) return true;
  try {
    hold.emplace(records);
    return true;
  } catch (const Abort&) {
    return false;
  }
}

}  // namespace orq::store
