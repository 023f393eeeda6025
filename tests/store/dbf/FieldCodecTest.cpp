// Column values in DBF bytes and in the table tool's text form.
#include <gtest/gtest.h>

#include "store/dbf/FieldCodec.h"

namespace orq::dbf {
namespace {

// The widths are small so the refusal cases can overflow them: kNumber holds six characters with
// two decimals, so 12.50 fits and 1000.00, seven characters, does not.
const FieldDef kText{"X_APE1", FieldType::Character, 6, 0};
const FieldDef kNumber{"N_DOC", FieldType::Numeric, 6, 2};
const FieldDef kInteger{"C_PED", FieldType::Numeric, 4, 0};
const FieldDef kDate{"F_PED", FieldType::Date, 8, 0};
const FieldDef kLogical{"M_ENVIADO", FieldType::Logical, 1, 0};

TEST(FieldCodec, ReadsRawBytes) {
  struct Case { const FieldDef* field; std::string raw; Value expected; };
  const Case cases[] = {
      {&kText, "PE\xD1" "A  ", std::string("PEÑA")},
      {&kText, "      ", std::string()},
      {&kNumber, " 12.50", 12.5},
      {&kNumber, "      ", std::monostate{}},
      {&kNumber, "-1.00 ", -1.0},
      {&kDate, "20261211", Date{2026, 12, 11}},
      {&kDate, "        ", std::monostate{}},
      {&kDate, "00000000", std::monostate{}},
  };
  // Each raw string is exactly the column's width; blanks decode to an empty string for text but
  // to the null monostate for numbers and dates, and an all-zero date is null too.
  for (const auto& c : cases) EXPECT_EQ(decodeField(*c.field, c.raw), c.expected) << c.raw;
  for (const char* t : {"T", "t", "Y", "y"}) EXPECT_EQ(decodeField(kLogical, t), Value(true)) << t;
  for (const char* f : {"F", "f", "N", "n"}) EXPECT_EQ(decodeField(kLogical, f), Value(false)) << f;
  // A logical column accepts T, Y, F and N in either case; a question mark or a blank is null, not
  // false.
  for (const char* n : {"?", " "}) EXPECT_TRUE(isNull(decodeField(kLogical, n))) << n;
}

TEST(FieldCodec, RefusesGarbledBytes) {
  // Garbled digits and an impossible month throw instead of decoding to null.
  EXPECT_THROW(decodeField(kNumber, " 12a50"), std::invalid_argument);
  EXPECT_THROW(decodeField(kDate, "20261340"), std::invalid_argument);
  EXPECT_THROW(decodeField(kDate, "2026121X"), std::invalid_argument);
}

TEST(FieldCodec, WritesFixedWidthBytes) {
  EXPECT_EQ(encodeField(kText, std::string("ÑU")), "\xD1U    ");
  EXPECT_EQ(encodeField(kNumber, 3.14), "  3.14");
  // 0.1 + 0.2 is not exactly 0.3 in binary, yet it is written rounded to the column's two decimals
  // and right-aligned in six characters.
  EXPECT_EQ(encodeField(kNumber, 0.1 + 0.2), "  0.30");
  EXPECT_EQ(encodeField(kInteger, 42.0), "  42");
  EXPECT_EQ(encodeField(kDate, Date{2026, 2, 3}), "20260203");
  EXPECT_EQ(encodeField(kLogical, false), "F");
  // Null is written as a question mark in a logical column but as blanks in a numeric one.
  EXPECT_EQ(encodeField(kLogical, Value{}), "?");
  EXPECT_EQ(encodeField(kNumber, Value{}), "      ");
}

TEST(FieldCodec, RefusesValuesThatDoNotFit) {
  const std::pair<const FieldDef*, Value> refused[] = {
      {&kInteger, 12345.0},             // wider than 4 digits
      {&kNumber, 1000.0},               // 1000.00 needs 7
      {&kNumber, 3.14159},              // more decimals than the column keeps
      {&kInteger, 12.5},
      {&kText, std::string("ABCDEFG")}, // longer than the column
      {&kText, std::string("Ω")},       // not in Windows-1252
      {&kDate, Date{2026, 2, 30}},
      {&kText, 1.0},                    // wrong kind
  };
  for (const auto& [field, value] : refused) EXPECT_THROW(encodeField(*field, value), std::invalid_argument);
}

TEST(FieldCodec, TextFormRoundTrips) {
  const FieldDef kMemo{"B_HUELLA", FieldType::Binary, 10, 0};
  const std::pair<const FieldDef*, std::string> cases[] = {
      {&kText, "PEÑA"}, {&kNumber, "12.5"}, {&kNumber, "-3"}, {&kNumber, "0.1"}, {&kDate, "01/02/2026"},
      {&kLogical, "True"}, {&kLogical, "False"}, {&kMemo, "base64:AP8="}, {&kNumber, ""},
  };
  // Parsing and then formatting must give the same text back: numbers drop trailing zeros, dates
  // use slashes, binary carries a base64: prefix, and an empty number stays empty.
  for (const auto& [field, text] : cases) EXPECT_EQ(formatValue(*field, parseValue(*field, text)), text);
  // The text form rejects a comma decimal, dashed dates, an impossible date, the single letters
  // the byte form accepts, and binary without its prefix.
  for (const auto& [field, text] : std::vector<std::pair<const FieldDef*, std::string>>{
           {&kNumber, "1,5"}, {&kDate, "2026-02-01"}, {&kDate, "31/02/2026"}, {&kLogical, "T"}, {&kMemo, "plain"}})
    EXPECT_THROW(parseValue(*field, text), std::invalid_argument) << text;
  // A large whole number is written in full digits, not in exponent form.
  EXPECT_EQ(shortestDecimal(1e15), "1000000000000000");
}

}  // namespace
}  // namespace orq::dbf
