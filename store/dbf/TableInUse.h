// The engine's error for a table that could not be opened because another handle holds it (a
// shared opening against an exclusive holder, or the other way round): the table itself is
// sound, and a later try may succeed.
#pragma once

#include "store/dbf/DbfError.h"

namespace orq::dbf {

class TableInUse : public DbfError {
 public:
  using DbfError::DbfError;
};

}  // namespace orq::dbf
