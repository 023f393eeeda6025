// Real numbers in WSQ headers and tables: an unsigned integer and a power-of-ten divisor
// (value = integer / 10^scale), with as many digits as the integer's width allows.
#pragma once

#include <cstdint>

namespace orq::wsq {

struct ScaledNumber {
  unsigned scale = 0;
  uint32_t digits = 0;
  double value() const;
};

// The closest representation of `value` (≥ 0) in an integer of at most `maxDigits`.
ScaledNumber scaled(double value, uint32_t maxDigits);

}  // namespace orq::wsq
