// Scalar quantisation of the subbands. The bin widths come from each subband's variance and
// the target bit rate: subbands are given bits in proportion to the logarithm of their
// spread, those that would get none are dropped, and the rest share the rate.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "imaging/wsq/Subbands.h"

namespace orq::wsq {

struct Quantization {
  double binCenter = 0.44;              // where in its bin a value is put back (C)
  std::array<double, kSubbands> bin{};  // bin width Q of each subband; 0: not coded
  std::array<double, kSubbands> zeroBin{};  // width Z of the bin around zero
};

// Bin widths for the decomposed image at `bitRate` bits per pixel, as the quantisation
// table will carry them.
Quantization chooseBins(const std::vector<float>& image, int width, const Decomposition& tree,
                        double bitRate);

// How many values the coded subbands first..end-1 hold.
size_t codedCount(const Decomposition& tree, const Quantization& q, int first, int end);

// The quantised values of every coded subband, subband after subband, rows top first.
std::vector<int> quantize(const std::vector<float>& image, int width, const Decomposition& tree,
                          const Quantization& q);

// Puts the values back into `image` (which must be zero outside the coded subbands).
void dequantize(std::span<const int> values, std::vector<float>& image, int width,
                const Decomposition& tree, const Quantization& q);

// The largest magnitude a coded value can have (16-bit escape codes).
inline constexpr int kLargestValue = 0xFFFF;

}  // namespace orq::wsq
