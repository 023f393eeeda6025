// card_bench: what saving and printing a live-scan card costs. Composes the full ten-print
// card from the installed template and ten 800 × 750 fingers (target: under 300 ms), zips
// ten WSQ files and unpacks them again, and converts ten fingers through the bmp2wsq program
// as a save does. Prints a Markdown table with medians and peak memory.
//   card_bench [folder for the work files]
#include <QCoreApplication>
#include <QStringList>
#include <fstream>
#include <iostream>

#include "bench/WsqFingers.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/ComponerFicha.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/FingerArchive.h"
#include "imaging/fingers/InstalledImages.h"
#include "imaging/fingers/WSQUtil.h"
#include "imaging/wsq/Codec.h"

namespace {

using namespace orq;
namespace fs = std::filesystem;
using bench::duration;

constexpr int kRuns = 15;

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

// Ten 800 × 750 fingers (two synthetic prints, five times each) as dedoN.bmp and dedoN.wsq.
void prepareCard(const fs::path& folder) {
  installFingerImages(folder);
  const bench::GreyFinger hands[2] = {bench::syntheticFinger(800, 750, 2, 7), bench::syntheticFinger(800, 750, 1, 8)};
  for (int n = 1; n <= 10; ++n) {
    const auto& f = hands[n <= 5 ? 0 : 1];
    const std::string name = "dedo" + std::to_string(n);
    require(writeGreyBmp(f.pixels.data(), f.width, f.height, folder / (name + ".bmp")), "cannot write a finger");
    const auto wsq = wsq::encode(f.pixels.data(), f.width, f.height, {});
    std::ofstream(folder / (name + ".wsq"), std::ios::binary).write(reinterpret_cast<const char*>(wsq.data()), std::streamsize(wsq.size()));
  }
}

QStringList wsqFiles(const fs::path& folder) {
  QStringList files;
  for (int n = 1; n <= 10; ++n) files << nameOf(folder / ("dedo" + std::to_string(n) + ".wsq"));
  return files;
}

struct Step {
  std::string key;
  std::string what;
  std::function<void()> work;
  const char* target;
  double limit;
};

std::vector<Step> steps(const fs::path& folder) {
  return {
      {"compose", "compose the full card (ComponerFicha, ten 800 × 750 fingers)",
       [=] { require(ComponerFicha(folder / "card.bmp", folder / "dedo", folder / kCardTemplateFile), "compose failed"); },
       "< 300 ms", 0.3},
      {"zip", "zip ten WSQ files (ComprimirDedos)",
       [=] {
         QStringList files = wsqFiles(folder);
         QString error;
         require(ComprimirDedos(files, nameOf(folder / "dedos.zip"), error), "zip failed");
       },
       "—", 0},
      {"unzip", "unpack them (DescomprimirFicha)",
       [=] {
         QString error;
         require(DescomprimirFicha(nameOf(folder / "dedos.zip"), nameOf(folder / "unpacked"), error), "unzip failed");
       },
       "—", 0},
      {"convert", "convert ten fingers with bmp2wsq (ConvertirAWSQ, ten processes)",
       [=] {
         for (int n = 1; n <= 10; ++n) {
           QString error;
           const QString name = "dedo" + QString::number(n);
           require(ConvertirAWSQ(nameOf(folder), name + ".bmp", name + ".wsq", error, BMP2WSQ_PATH), "conversion failed");
         }
       },
       "—", 0},
  };
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A fresh run for the peak memory of one step: card_bench --once STEP FOLDER.
  if (argc == 4 && std::string(argv[1]) == "--once") {
    for (const auto& step : steps(argv[3]))
      if (step.key == argv[2]) step.work();
    bench::reportPeak();
    return 0;
  }
  const std::string base = argc > 1 ? argv[1] : fs::temp_directory_path().string();
  return bench::inWorkFolder(base, "card_bench", [](const fs::path& folder) {
    prepareCard(folder);
    fs::create_directory(folder / "unpacked");
    std::cout << "Card and archive on " << bench::cpuName() << "\n\n"
              << "| Operation | Median | Fastest | Peak memory (fresh process) | Target | Met |\n|---|---|---|---|---|---|\n";
    for (const auto& step : steps(folder)) {
      step.work();  // once before timing: the files exist, the cache is warm
      const auto t = bench::repeat(step.key == "convert" ? 3 : kRuns, step.work);
      std::cout << "| " << step.what << " | " << duration(t.median) << " | " << duration(t.fastest) << " | "
                << bench::megabytes(bench::peakOfFreshRun({"--once", step.key, folder.string()})) << " | " << step.target
                << " | " << (step.limit > 0 ? (t.median < step.limit ? "met" : "NOT met") : "—") << " |\n";
    }
    std::cout << "| (the program starting and doing nothing, for comparison) | — | — | "
              << bench::megabytes(bench::peakOfFreshRun({"--once", "none", folder.string()})) << " | — | — |\n";
  });
}
