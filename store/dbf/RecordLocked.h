// The engine's refusal to change or lock a record that another handle (another workstation,
// another window of this one, a table tool) holds locked. The table is sound and the record
// free again once its holder saves, cancels or dies.
#pragma once

#include <cstdint>
#include <string>

#include "store/dbf/DbfError.h"

namespace orq::dbf {

class RecordLocked : public DbfError {
 public:
  RecordLocked(const std::filesystem::path& file, uint32_t recno, std::string holder)
      : DbfError(file, "el registro " + std::to_string(recno) + " está siendo modificado en otra estación (" + holder + ")"),
        recno_(recno),
        holder_(std::move(holder)) {}
  uint32_t recno() const { return recno_; }
  // The name of the workstation that holds the record.
  const std::string& holder() const { return holder_; }

 private:
  uint32_t recno_;
  std::string holder_;
};

// A change refused because the record is not as its writer last read it: another handle
// deleted it or wrote it without its lock.
class RecordChanged : public DbfError {
 public:
  RecordChanged(const std::filesystem::path& file, uint32_t recno, bool gone)
      : DbfError(file, gone ? "el registro " + std::to_string(recno) + " fue eliminado en otra estación"
                            : "el registro " + std::to_string(recno) + " fue modificado en otra estación"),
        gone_(gone) {}
  bool gone() const { return gone_; }

 private:
  bool gone_;
};

}  // namespace orq::dbf
