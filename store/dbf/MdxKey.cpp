// Key encodings of the MDX index. Numbers use dBase IV's packed decimal: byte 0 is 52 plus
// the power of ten of the first significant digit (the count of digits before the point),
// byte 1 holds the count of stored digits in bits 2..6, a constant 1 in bit 0 and the sign
// in bit 7, then up to 20 digits, two per byte, high nibble first. Zero stores no digits.
#include "store/dbf/MdxKey.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orq::dbf {
namespace {

constexpr int kExponentBias = 52;
constexpr size_t kMaxDigits = 20;

bool isBlank(std::string_view text) {
  return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

// Packs a decimal number given as its digits around the point.
std::string packDecimal(bool negative, std::string_view intDigits, std::string_view fracDigits) {
  std::string digits;
  int exponent = 0;
  const size_t firstInt = intDigits.find_first_not_of('0');
  if (firstInt != std::string_view::npos) {
    digits.assign(intDigits.substr(firstInt));
    exponent = static_cast<int>(digits.size());
    digits.append(fracDigits);
  } else {
    const size_t firstFrac = fracDigits.find_first_not_of('0');
    if (firstFrac != std::string_view::npos) {
      exponent = -static_cast<int>(firstFrac);
      digits.assign(fracDigits.substr(firstFrac));
    }
  }
  // Zeros after the point say nothing; zeros before it are kept as dBase keeps them.
  const size_t intKept = exponent > 0 ? static_cast<size_t>(exponent) : 0;
  while (digits.size() > intKept && digits.back() == '0') digits.pop_back();
  if (digits.size() > kMaxDigits) digits.resize(kMaxDigits);

  std::string key(kNumericKeyLength, '\0');
  if (digits.empty()) {
    key[0] = static_cast<char>(kExponentBias);
    key[1] = 0x01;
    return key;
  }
  key[0] = static_cast<char>(std::clamp(kExponentBias + exponent, 0, 255));
  key[1] = static_cast<char>((digits.size() << 2) | 0x01 | (negative ? 0x80 : 0));
  for (size_t i = 0; i < digits.size(); ++i) {
    const int nibble = digits[i] - '0';
    key[2 + i / 2] = static_cast<char>(key[2 + i / 2] | (i % 2 == 0 ? nibble << 4 : nibble));
  }
  return key;
}

// Reads an ASCII number as dBase writes it in a numeric field ("  -12.50"); anything
// after the number is ignored, as dBase's VAL() does.
std::string numericKeyFromText(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return packDecimal(false, {}, {});
  bool negative = false;
  if (text[pos] == '-' || text[pos] == '+') negative = text[pos++] == '-';
  const auto digitsFrom = [&](size_t from) {
    size_t end = from;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end;
  };
  const size_t intEnd = digitsFrom(pos);
  std::string_view intDigits = text.substr(pos, intEnd - pos);
  std::string_view fracDigits;
  if (intEnd < text.size() && text[intEnd] == '.')
    fracDigits = text.substr(intEnd + 1, digitsFrom(intEnd + 1) - intEnd - 1);
  return packDecimal(negative, intDigits, fracDigits);
}

int digitCount(std::string_view key) { return (static_cast<uint8_t>(key[1]) >> 2) & 0x1F; }
bool isNegative(std::string_view key) { return (static_cast<uint8_t>(key[1]) & 0x80) != 0; }

int signClass(std::string_view key) {
  if (digitCount(key) == 0) return 0;
  return isNegative(key) ? -1 : 1;
}

int compareNumeric(std::string_view a, std::string_view b) {
  const int classA = signClass(a), classB = signClass(b);
  if (classA != classB) return classA < classB ? -1 : 1;
  if (classA == 0) return 0;
  int magnitude = static_cast<int>(static_cast<uint8_t>(a[0])) - static_cast<uint8_t>(b[0]);
  if (magnitude == 0) magnitude = std::memcmp(a.data() + 2, b.data() + 2, kNumericKeyLength - 2);
  const int sign = magnitude == 0 ? 0 : (magnitude < 0 ? -1 : 1);
  return classA * sign;
}

// Julian day number of a Gregorian date (the count dBase stores for dates).
long julianDay(int year, int month, int day) {
  const int a = (14 - month) / 12;
  const long y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

double dateFromText(std::string_view text) {
  if (text.size() < 8) return 0;
  int parts[3] = {};
  const size_t widths[3] = {4, 2, 2};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + widths[i], parts[i]);
    if (ec != std::errc() || end != text.data() + pos + widths[i]) return 0;
    pos += widths[i];
  }
  if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return 0;
  return static_cast<double>(julianDay(parts[0], parts[1], parts[2]));
}

}  // namespace

std::string keyFromField(KeyType type, std::string_view rawField, uint16_t keyLength) {
  switch (type) {
    case KeyType::Numeric:
      return numericKeyFromText(rawField);
    case KeyType::Date:
      return dateKey(isBlank(rawField) ? 0 : dateFromText(rawField));
    case KeyType::Character:
      break;
  }
  std::string key(rawField.substr(0, keyLength));
  key.resize(keyLength, ' ');
  return key;
}

std::string numericKey(double value) {
  if (!std::isfinite(value) || value == 0) return packDecimal(false, {}, {});
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (ec != std::errc()) return packDecimal(false, {}, {});
  return numericKeyFromText(std::string_view(text, static_cast<size_t>(end - text)));
}

double numericKeyValue(std::string_view key) {
  if (key.size() < kNumericKeyLength || signClass(key) == 0) return 0;
  std::string text = isNegative(key) ? "-0." : "0.";
  const int count = std::min<int>(digitCount(key), kMaxDigits);
  for (int i = 0; i < count; ++i) {
    const auto byte = static_cast<uint8_t>(key[2 + i / 2]);
    text += static_cast<char>('0' + (i % 2 == 0 ? byte >> 4 : byte & 0x0F) % 10);
  }
  text += 'e' + std::to_string(static_cast<int>(static_cast<uint8_t>(key[0])) - kExponentBias);
  return std::strtod(text.c_str(), nullptr);
}

std::string dateKey(double julianDay) {
  std::string key(kDateKeyLength, '\0');
  std::memcpy(key.data(), &julianDay, sizeof julianDay);  // x86-64 and ARM: little-endian
  return key;
}

double dateKeyValue(std::string_view key) {
  double value = 0;
  if (key.size() >= kDateKeyLength) std::memcpy(&value, key.data(), sizeof value);
  return value;
}

int compareKeys(KeyType type, std::string_view a, std::string_view b) {
  switch (type) {
    case KeyType::Numeric:
      if (a.size() >= kNumericKeyLength && b.size() >= kNumericKeyLength) return compareNumeric(a, b);
      break;
    case KeyType::Date: {
      const double x = dateKeyValue(a), y = dateKeyValue(b);
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case KeyType::Character:
      break;
  }
  const int bytes = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (bytes != 0) return bytes;
  return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}

}  // namespace orq::dbf
