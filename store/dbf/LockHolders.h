// Who holds each record lock: a slot per record in the table's ".LCK" companion file, where
// the workstation that takes a record's lock writes its name. The lock itself is the record's
// byte in the table's lock region; the name only tells a refused workstation whom to wait for.
// A slot is never cleared: it is read only while the lock is refused, when its holder has
// written it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace orq::dbf {

class LockHolders {
 public:
  explicit LockHolders(const std::filesystem::path& dbf);

  void claim(uint32_t recno) const;
  // The name in the record's slot; "desconocida" when nobody wrote one.
  std::string holder(uint32_t recno) const;

 private:
  std::filesystem::path path_;
};

}  // namespace orq::dbf
