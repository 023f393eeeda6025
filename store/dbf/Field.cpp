// Small facts about column types and dates.
#include "store/dbf/Field.h"

namespace orq::dbf {

bool isMemoType(FieldType type) {
  return type == FieldType::Memo || type == FieldType::Binary || type == FieldType::General;
}

bool isNumberType(FieldType type) { return type == FieldType::Numeric || type == FieldType::Float; }

bool isValidDate(const Date& d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int last = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  return d.day <= last;
}

long julianDay(const Date& d) {
  // Gregorian calendar to Julian day number (Fliegel and Van Flandern).
  const long a = (14 - d.month) / 12;
  const long y = d.year + 4800 - a;
  const long m = d.month + 12 * a - 3;
  return d.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

}  // namespace orq::dbf
