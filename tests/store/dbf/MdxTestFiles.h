// Scratch files and key makers shared by the MDX tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/dbf/MdxFile.h"

namespace orq::dbf {

inline std::filesystem::path scratchMdx(const std::string& name) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "mdx" /
                                    (std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir / name;
}

inline std::string nameKey(uint32_t n) { return keyFromField(KeyType::Character, "N" + std::to_string(n), 20); }

// The three kinds of tag the tables use: a name, an amount and a date.
inline std::vector<TagSpec> threeTags() {
  return {{"name", "NAME", KeyType::Character, 20},
          {"AMOUNT", "AMOUNT", KeyType::Numeric, 12},
          {"BORN", "BORN", KeyType::Date, 8}};
}

}  // namespace orq::dbf
