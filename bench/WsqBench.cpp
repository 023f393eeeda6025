// wsq_bench: the WSQ codec's compression and speed. First the size, bits per pixel and
// PSNR at bit rate 0.75 for the reference fingerprint (beside the standard encoder's file)
// and for synthetic fingers of several sizes; then the median time and peak memory of
// encoding and decoding a 500 × 500 and an 800 × 750 finger (target: under 30 ms for a
// 500 × 500 finger either way). Prints Markdown tables.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "bench/WsqFingers.h"
#include "imaging/wsq/Codec.h"

namespace {

using namespace orq;
using bench::duration;

constexpr int kRuns = 31;
constexpr double kTarget = 0.030;

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

std::string number(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void qualityTable(const std::vector<bench::GreyFinger>& fingers) {
  std::cout << "| Image | Pixels | WSQ file | Bits per pixel | PSNR |\n|---|---|---|---|---|\n";
  if (fingers.front().name == "reference fingerprint") {
    const auto wsq = bench::referenceWsq();
    std::cout << "| reference fingerprint, standard encoder | 500 × 500 | " << wsq.size() << " B | "
              << number("%.3f", 8.0 * double(wsq.size()) / 250000) << " | "
              << number("%.2f dB", psnr(fingers.front().pixels, bench::referenceDecoded())) << " |\n";
  }
  for (const auto& f : fingers) {
    const auto file = wsq::encode(f.pixels.data(), f.width, f.height, {});
    const auto back = wsq::decode(file);
    std::cout << "| " << f.name << ", ours | " << f.width << " × " << f.height << " | " << file.size() << " B | "
              << number("%.3f", 8.0 * double(file.size()) / (double(f.width) * f.height)) << " | "
              << number("%.2f dB", psnr(f.pixels, back.pixels)) << " |\n";
  }
}

// Times each operation here; its peak memory comes from a fresh run of this program on the
// same input, read from `folder` (see measureOnce).
void speedTable(const std::vector<bench::GreyFinger>& fingers, const std::filesystem::path& folder) {
  std::cout << "| Operation | Median | Fastest | Peak memory (fresh process) | Target | Met |\n|---|---|---|---|---|---|\n";
  for (size_t k = 0; k < fingers.size(); ++k) {
    const auto& f = fingers[k];
    const auto file = wsq::encode(f.pixels.data(), f.width, f.height, {});
    const std::string raw = (folder / (std::to_string(k) + ".raw")).string();
    const std::string coded = (folder / (std::to_string(k) + ".wsq")).string();
    bench::writeBytes(raw, f.pixels);
    bench::writeBytes(coded, file);
    const std::string w = std::to_string(f.width), h = std::to_string(f.height);
    const bool targeted = f.width * f.height <= 500 * 500;
    auto row = [&](const std::string& what, const std::vector<std::string>& fresh, const std::function<void()>& work) {
      const auto t = bench::repeat(kRuns, work);
      std::cout << "| " << what << " " << f.width << " × " << f.height << " (" << f.name << ") | " << duration(t.median)
                << " | " << duration(t.fastest) << " | " << bench::megabytes(bench::peakOfFreshRun(fresh)) << " | "
                << (targeted ? "< 30 ms" : "—") << " | " << (targeted ? (t.median < kTarget ? "met" : "NOT met") : "—")
                << " |\n";
    };
    row("encode", {"--once", "encode", raw, w, h}, [&] { wsq::encode(f.pixels.data(), f.width, f.height, {}); });
    row("decode", {"--once", "decode", coded}, [&] { wsq::decode(file); });
  }
  std::cout << "| (the program reading a 500 × 500 input, for comparison) | — | — | "
            << bench::megabytes(bench::peakOfFreshRun({"--once", "read", (folder / "0.raw").string()})) << " | — | — |\n";
}

// The fresh run: one operation on one input file, then exit.
int measureOnce(const std::vector<std::string>& args) {
  const auto input = bench::readBytes(args.at(1));
  if (args[0] == "encode") wsq::encode(input.data(), std::stoi(args.at(2)), std::stoi(args.at(3)), {});
  else if (args[0] == "decode") wsq::decode(input);
  bench::reportPeak();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--once") return measureOnce({argv + 2, argv + argc});
  std::vector<bench::GreyFinger> quality, speed;
  if (auto reference = bench::referenceFinger()) {
    quality.push_back(*reference);
    speed.push_back(*reference);
  } else {
    std::cout << "(the reference fingerprint is not in tests/fixtures/fingerprints; synthetic fingers only)\n\n";
  }
  quality.push_back(bench::syntheticFinger(500, 500, 1, 1));
  quality.push_back(bench::syntheticFinger(800, 750, 3, 2));
  quality.push_back(bench::syntheticFinger(403, 517, 2, 3));
  quality.push_back(bench::syntheticFinger(257, 301, 0, 4));
  // The reference (or the synthetic 500 × 500) and the 800 × 750 whorl.
  if (speed.empty()) speed.push_back(quality[0]);
  speed.push_back(quality[quality.size() - 3]);

  std::cout << "WSQ at bit rate 0.75, on " << bench::cpuName() << "\n\n";
  qualityTable(quality);
  std::cout << "\n";
  return bench::inWorkFolder(std::filesystem::temp_directory_path().string(), "wsq_bench",
                             [&](const std::filesystem::path& folder) { speedTable(speed, folder); });
}
