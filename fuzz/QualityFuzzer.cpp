// libFuzzer target for the quality grader: the input is a finger image of any shape and
// content (the first four bytes give its width and height, the rest its grey levels, repeated
// to fill it). Any grade is fine as long as it is 1 to 5 with a status of 0, 1 or 2; a crash,
// a hang or a runaway allocation is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/quality/NfiqGrader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  // Up to 1024 × 1024: large enough for every stage, small enough to fuzz quickly.
  const int width = 1 + ((data[0] | data[1] << 8) % 1024);
  const int height = 1 + ((data[2] | data[3] << 8) % 1024);
  const uint8_t* grey = data + 4;
  const size_t greyCount = size - 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = grey[i % greyCount];

  const orq::quality::NfiqGrading grading = orq::quality::CalificarHuella({pixels.data(), width, height, width});
  if (grading.grade < 1 || grading.grade > 5 || grading.status < 0 || grading.status > 2) std::abort();
  return 0;
}
