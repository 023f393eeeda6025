// The SANE "test" backend as the office's scanner: a configuration folder holding a dll.conf
// that loads only that backend and a test.conf for it (a flatbed of 300 × 300 mm drawing its
// 10 mm grid), pointed at by SANE_CONFIG_DIR. SANE reads that variable once per process,
// so the folder is the same for every test; the test backend reads test.conf at each
// sane_init, so each test may write its own.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace orq::test {

class SaneTestScanner {
 public:
  explicit SaneTestScanner(int devices = 1, const std::string& picture = "Grid") {
    static TempFolder config;
    std::ofstream(config / "dll.conf") << "test\n";
    std::ofstream(config / "test.conf") << "number_of_devices " << devices << "\n"
                                        << "geometry_max 300.0\n"
                                        << "test-picture \"" << picture << "\"\n";
    setenv("SANE_CONFIG_DIR", config.path().c_str(), 1);
  }
};

}  // namespace orq::test
