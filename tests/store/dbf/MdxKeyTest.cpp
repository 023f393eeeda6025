// Key encodings: the bytes dBase IV writes, and order by value for numbers and dates.
#include "store/dbf/MdxKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orq::dbf {
namespace {

// Builds a key of exactly `length` bytes: each value becomes one char and resize zero-fills the
// rest, so bytes({0x34, 0x01}, 12) is those two bytes followed by ten zeros; values past `length`
// would be cut off.
std::string bytes(std::initializer_list<int> values, size_t length) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  out.resize(length, '\0');
  return out;
}

// Each field is ten characters wide and right-aligned with leading spaces, as a width-10 numeric
// column stores it; the all-blank field must give the same key as 0.00.
TEST(MdxKey, NumbersPackAsDBaseIvDoes) {
  struct Case {
    const char* field;
    std::string key;
  } cases[] = {
      {"         5", bytes({0x35, 0x05, 0x50}, 12)},
      {"       100", bytes({0x37, 0x0D, 0x10, 0x00}, 12)},
      {"    -12.50", bytes({0x36, 0x8D, 0x12, 0x50}, 12)},
      {"      0.05", bytes({0x33, 0x05, 0x50}, 12)},
      {"      0.00", bytes({0x34, 0x01}, 12)},
      {"          ", bytes({0x34, 0x01}, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(keyFromField(KeyType::Numeric, c.field, 10), c.key);
  }
  // The key built from a double and the key parsed from the same value written as text, here five
  // characters wide, must be identical.
  EXPECT_EQ(numericKey(-12.5), keyFromField(KeyType::Numeric, "-12.5", 5));
}

// Every pair is compared, each value with itself too, so the list must stay strictly ascending
// with no repeats; it crosses zero, mixes fractions and reaches fifteen-digit magnitudes.
TEST(MdxKey, NumbersOrderByValueAndReadBack) {
  const std::vector<double> ascending = {-1e15, -12345.678, -100, -99.5, -1,   -0.5,      -0.001,
                                         0,     0.001,      0.05, 0.5,   1,    1.5,       9.99,
                                         10,    99,         100,  100.25, 12345.678, 98765432109876.5};
  for (size_t i = 0; i < ascending.size(); ++i) {
    const std::string a = numericKey(ascending[i]);
    EXPECT_DOUBLE_EQ(numericKeyValue(a), ascending[i]);
    for (size_t j = 0; j < ascending.size(); ++j) {
      const int expected = i < j ? -1 : (i > j ? 1 : 0);
      const int order = compareKeys(KeyType::Numeric, a, numericKey(ascending[j]));
      // The sign of compareKeys is folded to -1, 0 or 1, so only its direction is checked, not its
      // size.
      EXPECT_EQ((order > 0) - (order < 0), expected) << ascending[i] << " vs " << ascending[j];
    }
  }
}

// The first two checks pin the day numbers the test expects for 1970-01-01 and 2000-01-01. A blank
// date equals dateKey(0) and sorts before every real date. Only neighbours are compared, across
// dates before 1970 and the 2000 leap day.
TEST(MdxKey, DatesAreJulianDaysInOrder) {
  EXPECT_EQ(dateKeyValue(keyFromField(KeyType::Date, "19700101", 8)), 2440588.0);
  EXPECT_EQ(dateKeyValue(keyFromField(KeyType::Date, "20000101", 8)), 2451545.0);
  EXPECT_EQ(keyFromField(KeyType::Date, "        ", 8), dateKey(0));
  const std::vector<std::string> ascending = {"        ", "18991231", "19691231", "19700101",
                                              "20000229", "20000301", "20231231"};
  for (size_t i = 0; i + 1 < ascending.size(); ++i)
    EXPECT_LT(compareKeys(KeyType::Date, keyFromField(KeyType::Date, ascending[i], 8),
                          keyFromField(KeyType::Date, ascending[i + 1], 8)),
              0)
        << ascending[i];
}

// Short text is padded with spaces to the key length and long text is cut to it. Bytes compare
// unsigned, so 0xC9 sorts after 'Z'; as a signed char it would sort before. A space sorts before
// 'C'.
TEST(MdxKey, CharactersArePaddedBytesComparedUnsigned) {
  EXPECT_EQ(keyFromField(KeyType::Character, "AB", 4), "AB  ");
  EXPECT_EQ(keyFromField(KeyType::Character, "ABCDEF", 4), "ABCD");
  EXPECT_LT(compareKeys(KeyType::Character, "Z   ", "\xC9   "), 0);  // É after Z, as in cp1252
  EXPECT_LT(compareKeys(KeyType::Character, "AB  ", "ABC "), 0);
}

}  // namespace
}  // namespace orq::dbf
