// Scaled decimal numbers: as many decimal places as still fit the integer.
#include "imaging/wsq/ScaledNumber.h"

#include <cmath>

namespace orq::wsq {

double ScaledNumber::value() const { return digits / std::pow(10.0, scale); }

ScaledNumber scaled(double value, uint32_t maxDigits) {
  if (!(value > 0)) return {};
  if (value >= maxDigits) return {0, maxDigits};
  unsigned scale = 0;
  double shifted = value;
  while (scale < 255 && shifted * 10.0 < maxDigits) {
    shifted *= 10.0;
    ++scale;
  }
  return {scale, uint32_t(std::round(shifted))};
}

}  // namespace orq::wsq
