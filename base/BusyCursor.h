// The hourglass while long work runs, restored in every case. The program's shell installs
// how to show it; without a shell (tools, tests) it does nothing.
#pragma once

#include <functional>

namespace orq {

class BusyCursor {
 public:
  BusyCursor() { if (show()) show()(true); }
  ~BusyCursor() { if (show()) show()(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  static std::function<void(bool busy)>& show() {
    static std::function<void(bool)> shower;
    return shower;
  }
};

}  // namespace orq
