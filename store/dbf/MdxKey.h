// Keys of a dBase IV production index (.MDX), encoded exactly as dBase IV encodes them:
// character keys are the field's bytes, blank-padded to the key length; numeric keys are
// dBase IV's 12-byte packed-decimal form; date keys are the Julian day number as an 8-byte
// little-endian IEEE double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orq::dbf {

enum class KeyType : char { Character = 'C', Numeric = 'N', Date = 'D' };

constexpr uint16_t kNumericKeyLength = 12;
constexpr uint16_t kDateKeyLength = 8;

// The key of one record from the raw bytes of the indexed field as they stand in the DBF
// record (blank-padded text; right-justified ASCII number; "YYYYMMDD" date). A blank
// number or date gives the key of 0.
std::string keyFromField(KeyType type, std::string_view rawField, uint16_t keyLength);

std::string numericKey(double value);
double numericKeyValue(std::string_view key);
std::string dateKey(double julianDay);
double dateKeyValue(std::string_view key);

// <0, 0, >0 as dBase orders the two keys: bytes for characters, value for numbers and dates.
int compareKeys(KeyType type, std::string_view a, std::string_view b);

}  // namespace orq::dbf
