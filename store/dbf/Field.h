// Column descriptions of a dBase table and the values that columns hold in memory.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace orq::dbf {

enum class FieldType : char {
  Character = 'C',
  Numeric = 'N',
  Float = 'F',
  Date = 'D',
  Logical = 'L',
  Memo = 'M',     // text kept in the memo file
  Binary = 'B',   // binary large object kept in the memo file
  General = 'G',  // OLE object kept in the memo file
};

bool isMemoType(FieldType type);
bool isNumberType(FieldType type);

struct FieldDef {
  std::string name;  // as stored, upper-case, at most 10 characters
  FieldType type = FieldType::Character;
  uint8_t length = 0;
  uint8_t decimals = 0;
  bool indexed = false;  // the production index has a tag on this field
  uint16_t offset = 0;   // position in the record, after the deleted flag; set by the header
};

// A calendar date; valid dates only (the codec checks).
struct Date {
  int year = 0, month = 0, day = 0;
  bool operator==(const Date&) const = default;
  auto operator<=>(const Date&) const = default;
};

bool isValidDate(const Date& date);
long julianDay(const Date& date);  // days since the Julian epoch, as dBase indexes dates

// Bytes of a memo, binary or general field.
struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

// One column's value: null, text (UTF-8), number, date, logical, or memo bytes.
using Value = std::variant<std::monostate, std::string, double, Date, bool, Blob>;

inline bool isNull(const Value& value) { return std::holds_alternative<std::monostate>(value); }

}  // namespace orq::dbf
