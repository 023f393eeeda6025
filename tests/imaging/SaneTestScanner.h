// The SANE "test" backend as the office's scanner: a configuration folder holding a dll.conf
// that loads only that backend and a test.conf for it (two flatbeds of 300 × 300 mm drawing
// their 10 mm grid), pointed at by SANE_CONFIG_DIR. SANE starts once per process and reads
// both then, so every test of a process sees the same scanners.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace orq::test {

class SaneTestScanner {
 public:
  SaneTestScanner() {
    static TempFolder config;
    std::ofstream(config / "dll.conf") << "test\n";
    std::ofstream(config / "test.conf") << "number_of_devices 2\ngeometry_max 300.0\ntest-picture \"Grid\"\n";
    setenv("SANE_CONFIG_DIR", config.path().c_str(), 1);
  }
};

}  // namespace orq::test
