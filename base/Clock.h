// "Today" and "now" for every rule that depends on the date (ages, purge, reports). Tests
// set a fixed moment; the program uses the system clock.
#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

namespace orq {

class Clock {
 public:
  static QDateTime now();
  static QDate today() { return now().date(); }
  // A fixed moment, or the system clock again when empty.
  static void set(std::optional<QDateTime> moment);
};

}  // namespace orq
