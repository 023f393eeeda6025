// Windows-1252 and Base64 conversions.
#include <gtest/gtest.h>

#include "base/Base64.h"
#include "base/Cp1252.h"

namespace orq {
namespace {

TEST(Cp1252, RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const auto back = utf8ToCp1252(cp1252ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Cp1252, ConvertsSpanishLettersAndRefusesOthers) {
  EXPECT_EQ(utf8ToCp1252("ÑANDÚ €"), std::optional<std::string>("\xD1" "AND\xDA \x80"));
  EXPECT_EQ(cp1252ToUtf8("PE\xD1" "A"), "PEÑA");
  for (const char* refused : {"漢字", "Ω", "\xC3", "\xE2\x82"}) EXPECT_FALSE(utf8ToCp1252(refused)) << refused;
}

TEST(Base64, EncodesAndDecodesStrictly) {
  const std::pair<std::string, std::string> cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                                                       {std::string("\0\xFF", 2), "AP8="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64Encode(bytes), text);
    EXPECT_EQ(base64Decode(text), std::optional<std::string>(bytes));
  }
  for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zm9"}) EXPECT_FALSE(base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace orq
