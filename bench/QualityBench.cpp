// quality_bench: the processor time of grading the reference fingerprint (500 × 500) and a
// larger synthetic finger with our NFIQ grader, stage by stage, and the peak memory of one
// grading in a fresh process. Target: at most the 55 ms of processor time NIST's reference
// grader takes for the reference fingerprint on the same machine. Prints Markdown tables.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

#include "bench/Measure.h"
#include "bench/WsqFingers.h"
#include "imaging/quality/BlockMaps.h"
#include "imaging/quality/Minutiae.h"
#include "imaging/quality/NfiqGrader.h"
#include "imaging/quality/QualityMap.h"
#include "imaging/quality/RidgeBinarisation.h"

namespace {

using namespace orq;
constexpr int kRuns = 31;
constexpr double kTarget = 0.055;

double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename Work>
double medianProcessorSeconds(Work&& work) {
  std::vector<double> took;
  for (int run = 0; run < kRuns; ++run) {
    const double start = processorSeconds();
    work();
    took.push_back(processorSeconds() - start);
  }
  std::nth_element(took.begin(), took.begin() + kRuns / 2, took.end());
  return took[kRuns / 2];
}

void gradeTable(const bench::GreyFinger& finger) {
  const quality::GreyImage image{finger.pixels.data(), finger.width, finger.height, finger.width};
  const quality::BlockMaps maps = quality::AnalizarFlujo(image);
  const quality::QualityMap levels = quality::CalcularMapaCalidad(maps);
  const std::vector<uint8_t> ridges = quality::BinarizarCrestas(image, maps, levels);
  const quality::NfiqGrading grading = quality::CalificarHuella(image);

  const double flow = medianProcessorSeconds([&] { quality::AnalizarFlujo(image); });
  const double map = medianProcessorSeconds([&] { quality::CalcularMapaCalidad(maps); });
  const double binary = medianProcessorSeconds([&] { quality::BinarizarCrestas(image, maps, levels); });
  const double minutiae = medianProcessorSeconds([&] {
    std::vector<uint8_t> copy = ridges;
    quality::DetectarMinucias(copy, image, levels);
  });
  const double whole = medianProcessorSeconds([&] { quality::CalificarHuella(image); });
  const bench::ChildRun child = bench::runInChild([&] {
    quality::CalificarHuella(image);
    return bench::Timings{};
  });

  std::cout << "\n" << finger.name << ", " << finger.width << " × " << finger.height << ": grade "
            << grading.grade << ", status " << grading.status << "\n\n";
  std::cout << "| Stage | Processor time (median of " << kRuns << ") |\n|---|---|\n"
            << "| ridge flow per block | " << bench::duration(flow) << " |\n"
            << "| quality map | " << bench::duration(map) << " |\n"
            << "| binarisation | " << bench::duration(binary) << " |\n"
            << "| minutiae (thinning, detection, reliability) | " << bench::duration(minutiae) << " |\n"
            << "| whole grading | " << bench::duration(whole) << " |\n"
            << "| peak memory of a fresh process grading once | " << child.peakKilobytes << " KiB |\n";
  if (finger.name == "reference fingerprint")
    std::cout << "| target (NIST's grader on this fingerprint) | " << bench::duration(kTarget) << ", "
              << (whole <= kTarget ? "met" : "not met") << " |\n";
}

}  // namespace

int main() {
  std::cout << "Quality grader on " << bench::cpuName() << "\n";
  if (const auto reference = bench::referenceFinger()) gradeTable(*reference);
  gradeTable(bench::syntheticFinger(800, 750, 1, 7));
  return 0;
}
