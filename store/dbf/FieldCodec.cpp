// Field values in DBF bytes and in the table tool's text form.
#include "store/dbf/FieldCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "base/Base64.h"
#include "base/Cp1252.h"

namespace orq::dbf {
namespace {

[[noreturn]] void refuse(const FieldDef& field, const std::string& why) {
  throw std::invalid_argument("campo " + field.name + ": " + why);
}

// Strips spaces and NUL bytes from both ends, since DBF cells are padded with them. For example "
// 12.5\0" gives "12.5", and a cell of padding alone gives an empty view.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// from_chars takes no leading '+', so one is dropped first; "+" alone then fails as empty. The
// whole text must be consumed and the result finite, so "3x" fails, and "inf" or "nan", which
// from_chars accepts, are refused.
bool parseNumber(std::string_view text, double& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Reads `count` decimal digits from `pos`, or gives -1 at the first non-digit. For example
// ("12a4", 0, 2) gives 12 and ("12a4", 1, 2) gives -1. There is no bounds check, so callers must
// know pos + count fits.
int digitsAt(std::string_view s, size_t pos, size_t count) {
  int n = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    n = n * 10 + (s[i] - '0');
  }
  return n;
}

// Zero-padded to two and four places; wider numbers are kept whole, so pad4(12345) stays "12345".
std::string pad2(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string pad4(int n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

// %*.*f right-aligns in field.length with field.decimals places, but the width is only a minimum.
// So the text is read back: it must fit and equal the value within a relative 1e-9. With length 5
// and 1 decimal, 12.34 prints " 12.3", which is refused as a loss; 123456 prints "123456.0", whose
// 8 characters are refused as too wide.
std::string encodeNumber(const FieldDef& field, double value) {
  if (!std::isfinite(value)) refuse(field, "no es un número finito");
  char buffer[400];
  const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", int(field.length), int(field.decimals), value);
  double stored = 0;
  if (n < 0 || n > field.length || !parseNumber(trimmed(std::string_view(buffer, size_t(n))), stored) ||
      std::fabs(stored - value) > 1e-9 * std::max(1.0, std::fabs(value)))  // rounding noise is no loss
    refuse(field, shortestDecimal(value) + " no cabe en " + std::to_string(field.length) + " dígitos con " +
                      std::to_string(field.decimals) + " decimales");
  return std::string(buffer, static_cast<size_t>(n));
}

// Length is counted in Windows-1252 bytes, one per character, so "é" takes one column though it is
// two UTF-8 bytes. Shorter text is right-padded with spaces to exactly field.length.
std::string encodeText(const FieldDef& field, const std::string& text) {
  const auto bytes = utf8ToCp1252(text);
  if (!bytes) refuse(field, "el texto tiene un carácter fuera de Windows-1252: " + text);
  if (bytes->size() > field.length)
    refuse(field, "un texto de " + std::to_string(bytes->size()) + " caracteres no cabe en " +
                      std::to_string(field.length));
  return *bytes + std::string(field.length - bytes->size(), ' ');
}

}  // namespace

// to_chars in fixed format with no precision gives the shortest text that reads back to the same
// double. "-0" is folded to "0", and a conversion error also yields "0".
std::string shortestDecimal(double value) {
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  std::string s(buffer, end);
  return s == "-0" ? "0" : s;
}

Value decodeField(const FieldDef& field, std::string_view raw) {
  switch (field.type) {
    case FieldType::Character: {
      size_t end = raw.size();
      while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0')) --end;
      return cp1252ToUtf8(raw.substr(0, end));
    }
    case FieldType::Numeric:
    case FieldType::Float: {
      const auto text = trimmed(raw);
      // A blank number cell is null, not zero.
      if (text.empty()) return std::monostate{};
      double value = 0;
      if (!parseNumber(text, value)) throw std::invalid_argument("campo " + field.name + ": no es un número: " + std::string(text));
      return value;
    }
    case FieldType::Date: {
      const auto text = trimmed(raw);
      // Blank or all-zero dates are null. Only an 8-character text is split as yyyyMMdd; any other
      // length, or a non-digit, puts -1 in that part for isValidDate to judge.
      if (text.empty() || text == "00000000") return std::monostate{};
      const Date d{text.size() == 8 ? digitsAt(text, 0, 4) : -1, text.size() == 8 ? digitsAt(text, 4, 2) : -1,
                   text.size() == 8 ? digitsAt(text, 6, 2) : -1};
      if (!isValidDate(d)) throw std::invalid_argument("campo " + field.name + ": no es una fecha: " + std::string(text));
      return d;
    }
    case FieldType::Logical:
      // Only the first byte counts: T/t/Y/y is true and F/f/N/n is false. Anything else, including
      // the '?' that encodeField writes for null, or an empty cell, reads as null.
      switch (raw.empty() ? ' ' : raw[0]) {
        case 'T': case 't': case 'Y': case 'y': return true;
        case 'F': case 'f': case 'N': case 'n': return false;
        default: return std::monostate{};
      }
    // Memo and any other type fall here and throw.
    default:
      throw std::invalid_argument("field " + field.name + ": memo fields are read through the memo file");
  }
}

std::string encodeField(const FieldDef& field, const Value& value) {
  // A null becomes field.length spaces, or '?' bytes for a logical, which decodeField reads back
  // as null.
  if (isNull(value)) return std::string(field.length, field.type == FieldType::Logical ? '?' : ' ');
  switch (field.type) {
    case FieldType::Character:
      // A value of another kind breaks out of the switch to the refusal after it.
      if (auto* text = std::get_if<std::string>(&value)) return encodeText(field, *text);
      break;
    case FieldType::Numeric:
    case FieldType::Float:
      if (auto* number = std::get_if<double>(&value)) return encodeNumber(field, *number);
      break;
    case FieldType::Date:
      if (auto* d = std::get_if<Date>(&value)) {
        if (!isValidDate(*d)) refuse(field, "no es una fecha válida");
        // Gives yyyyMMdd, eight digits for years up to 9999.
        return pad4(d->year) + pad2(d->month) + pad2(d->day);
      }
      break;
    case FieldType::Logical:
      // Writes a single byte whatever field.length is.
      if (auto* b = std::get_if<bool>(&value)) return *b ? "T" : "F";
      break;
    default:
      refuse(field, "memo fields are written through the memo file");
  }
  refuse(field, "el valor no es del tipo de la columna");
}

// field is unused; output depends on the value's kind alone. A Blob with no bytes prints as "",
// which parseValue reads back as null rather than an empty Blob.
std::string formatValue(const FieldDef& field, const Value& value) {
  (void)field;
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "";
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, double>) return shortestDecimal(v);
        else if constexpr (std::is_same_v<T, Date>) return pad2(v.day) + "/" + pad2(v.month) + "/" + pad4(v.year);
        else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else return v.bytes.empty() ? "" : "base64:" + base64Encode(v.bytes);
      },
      value);
}

Value parseValue(const FieldDef& field, std::string_view text) {
  // Empty text is null for every column type, so an empty string cannot be stored as a value
  // distinct from null.
  if (text.empty()) return std::monostate{};
  switch (field.type) {
    case FieldType::Character:
      return std::string(text);
    case FieldType::Numeric:
    case FieldType::Float: {
      double value = 0;
      if (!parseNumber(text, value)) refuse(field, "no es un número: " + std::string(text));
      return value;
    }
    case FieldType::Date: {
      // Expects exactly dd/MM/yyyy: day at 0–1, month at 3–4, year at 6–9. Only the year checks
      // the slashes, but a -1 year sends any slashless text to the refusal.
      const Date d{text.size() == 10 && text[2] == '/' && text[5] == '/' ? digitsAt(text, 6, 4) : -1,
                   text.size() == 10 ? digitsAt(text, 3, 2) : -1, text.size() == 10 ? digitsAt(text, 0, 2) : -1};
      if (!isValidDate(d)) refuse(field, "no es una fecha de la forma dd/MM/aaaa: " + std::string(text));
      return d;
    }
    case FieldType::Logical:
      // Case matters: "true" or "TRUE" is refused.
      if (text == "True") return true;
      if (text == "False") return false;
      refuse(field, "no es True ni False: " + std::string(text));
    // A "base64:" prefix yields a Blob for any type reaching here. Without it only Memo columns
    // accept the text, stored as its Windows-1252 bytes.
    default: {
      constexpr std::string_view kPrefix = "base64:";
      if (text.substr(0, kPrefix.size()) == kPrefix) {
        auto bytes = base64Decode(text.substr(kPrefix.size()));
        if (!bytes) refuse(field, "Base64 no válido");
        return Blob{std::move(*bytes)};
      }
      if (field.type != FieldType::Memo) refuse(field, "los valores binarios se escriben como base64:...");
      auto bytes = utf8ToCp1252(text);
      if (!bytes) refuse(field, "el texto tiene un carácter fuera de Windows-1252");
      return Blob{std::move(*bytes)};
    }
  }
}

}  // namespace orq::dbf
