// What the WSQ and card benchmarks share: the finger images they work on (the reference
// fingerprint when its fixture is there, synthetic fingers otherwise and besides), the
// median of repeated runs, and the peak memory of one operation run in a fresh process.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/Measure.h"

namespace orq::bench {

struct GreyFinger {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The reference fingerprint, 500 × 500, when its fixture is there.
std::optional<GreyFinger> referenceFinger();
// Its WSQ file made by the standard encoder at 0.75, and that file as the standard decoder
// decodes it.
std::vector<uint8_t> referenceWsq();
std::vector<uint8_t> referenceDecoded();

GreyFinger syntheticFinger(int width, int height, int pattern, uint64_t seed);

struct Repeated {
  double median = 0;
  double fastest = 0;
};

// Runs `work` `runs` times and returns the median and fastest time.
Repeated repeat(int runs, const std::function<void()>& work);

// Peak resident memory, in KB, of this benchmark program run afresh (a new process, so
// that nothing of this one's heap counts) with `arguments`; that run ends by calling
// reportPeak. Throws when the run fails.
long peakOfFreshRun(const std::vector<std::string>& arguments);
// Prints this process's peak resident memory (VmHWM, which starts afresh at exec) for
// peakOfFreshRun.
void reportPeak();

// Whole-file helpers for the inputs those runs read.
std::vector<uint8_t> readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

std::string megabytes(long kilobytes);

}  // namespace orq::bench
