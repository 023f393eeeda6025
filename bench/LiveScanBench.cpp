// livescan_bench: the live-scan capture window's two costly moments, on the real window and
// the real converter. "arrive": a 500 × 500 print handed to the device layer until its slot
// is painted with its grade (target: under 100 ms). "save": "&Grabar"'s work for ten
// 500 × 500 fingers, ten bmp2wsq conversions and the dedos.zip archive (target: under 1 s),
// with how that time splits between the two. Prints a Markdown table with medians and the
// peak memory of each in a fresh process.
//   livescan_bench [folder for the work files]
#include <time.h>

#include <QApplication>
#include <iostream>
#include <map>

#include "base/Prompter.h"
#include "bench/WsqFingers.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/livescan/FingerScan.h"
#include "imaging/livescan/PrintsSave.h"
#include "imaging/windows/FingerSlot.h"
#include "imaging/windows/ULiveScanPlano.h"
#include "imaging/windows/UVerDedo.h"
#include "store/UdmReg.h"
#include "tools/orqdb/Installation.h"
#include "widgets/Modal.h"
#include "widgets/UProgreso.h"

namespace {

using namespace orq;
namespace fs = std::filesystem;
using bench::duration;

constexpr int kArrivals = 31;
constexpr int kSaves = 5;

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

class SilentPrompter : public Prompter {
 public:
  PromptAnswer show(const QString&, const QString&, PromptButtons) override { return PromptAnswer::No; }
};

const bench::GreyFinger& finger() {
  static const bench::GreyFinger f = [] {
    auto reference = bench::referenceFinger();
    return reference ? *reference : bench::syntheticFinger(500, 500, 1, 3);
  }();
  return f;
}

double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Arrival {
  double wall, processor;
};

// An office folder with the converter installed beside its tables.
void prepareOffice(const fs::path& folder) {
  tools::installTables(folder, tools::InstallKind::Current);
  fs::copy_file(BMP2WSQ_PATH, folder / "bmp2wsq", fs::copy_options::overwrite_existing);
}

// Prints handed to the device layer with the capture window open on a request, each timed
// until its slot is painted and graded.
std::vector<Arrival> arrivals(const fs::path& folder, int runs) {
  SilentPrompter prompter;
  store::Tdm dm(folder, prompter);
  require(dm.dmCreate(), "the data module did not start");
  imaging::FingerScanRun readers;
  imaging::TFVerDedo viewer;
  widgets::TFProgreso progress;
  imaging::TFLiveScanPlano window(dm, viewer, progress);
  std::vector<Arrival> took;
  widgets::Modal::runner() = [&](QDialog& shown) {
    shown.show();
    QApplication::processEvents();
    const auto& f = finger();
    for (int run = 0; run < runs; ++run) {
      const double processor = processorSeconds();
      const double wall = bench::seconds([&] {
        imaging::TFingerScan::instance()->ImagenRecibida("bench", f.width, f.height, f.pixels.data(), 500);
        window.slot(window.Dedo).repaint();
      });
      took.push_back({wall, processorSeconds() - processor});
      require(window.Estado[size_t(window.Dedo - 1)] == 0, "the print was not graded");
    }
    shown.done(QDialog::Rejected);
    return QDialog::Rejected;
  };
  QString izq = "_____", der = "_____";
  window.CapturarFicha(1, 12, false, true, izq, der);
  widgets::Modal::runner() = {};
  dm.dmDestroy();
  return took;
}

// The ten slots' bitmaps as the window leaves them for "&Grabar".
void writeFingers(const fs::path& folder) {
  const auto& f = finger();
  for (int n = 1; n <= 10; ++n)
    require(writeGreyBmp(f.pixels.data(), f.width, f.height, folder / ("dedo" + std::to_string(n) + ".bmp")),
            "cannot write a finger");
}

imaging::GrabacionDedos save(const fs::path& folder) {
  const imaging::GrabacionDedos saved = imaging::GrabarDedos(folder, QString::fromStdString((folder / "bmp2wsq").string()));
  require(saved.grabada, "the save failed");
  return saved;
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A fresh run for the peak memory of one step: livescan_bench --once arrive|save|none FOLDER.
  if (argc == 4 && std::string(argv[1]) == "--once") {
    if (std::string(argv[2]) == "arrive") arrivals(argv[3], 1);
    if (std::string(argv[2]) == "save") {
      writeFingers(argv[3]);
      save(argv[3]);
    }
    bench::reportPeak();
    return 0;
  }
  const std::string base = argc > 1 ? argv[1] : fs::temp_directory_path().string();
  return bench::inWorkFolder(base, "livescan_bench", [](const fs::path& folder) {
    prepareOffice(folder);
    // Measured first: the fresh runs must not come between a row's cells.
    std::map<std::string, std::string> peaks;
    for (const char* step : {"arrive", "save", "none"})
      peaks[step] = bench::megabytes(bench::peakOfFreshRun({"--once", step, folder.string()}));
    const auto peak = [&](const char* step) { return peaks[step]; };
    std::cout << "Live-scan capture on " << bench::cpuName() << " (" << finger().name << ", " << finger().width
              << " × " << finger().height << ")\n\n"
              << "| Operation | Median | Fastest | Peak memory (fresh process) | Target | Met |\n|---|---|---|---|---|---|\n";
    std::vector<double> wall, processor;
    for (const Arrival& a : arrivals(folder, kArrivals)) {
      wall.push_back(a.wall);
      processor.push_back(a.processor);
    }
    const double arrive = median(wall);
    std::cout << "| a print from the device layer to its slot painted with its grade | " << duration(arrive) << " | "
              << duration(*std::min_element(wall.begin(), wall.end())) << " | " << peak("arrive") << " | < 100 ms | "
              << (arrive < 0.1 ? "met" : "NOT met") << " |\n"
              << "| — the same in processor time | " << duration(median(processor)) << " | "
              << duration(*std::min_element(processor.begin(), processor.end())) << " | — | — | — |\n";

    std::vector<double> whole, conversions, archive;
    writeFingers(folder);
    save(folder);  // once before timing: the converter is in the cache
    for (int run = 0; run < kSaves; ++run) {
      imaging::GrabacionDedos saved;
      whole.push_back(bench::seconds([&] { saved = save(folder); }));
      conversions.push_back(saved.segundosConversion);
      archive.push_back(saved.segundosArchivo);
    }
    const double total = median(whole);
    std::cout << "| \"&Grabar\" of ten fingers (GrabarDedos) | " << duration(total) << " | "
              << duration(*std::min_element(whole.begin(), whole.end())) << " | " << peak("save") << " | < 1 s | "
              << (total < 1 ? "met" : "NOT met") << " |\n"
              << "| — of which the ten bmp2wsq conversions | " << duration(median(conversions)) << " | "
              << duration(*std::min_element(conversions.begin(), conversions.end())) << " | — | — | — |\n"
              << "| — of which the dedos.zip archive | " << duration(median(archive)) << " | "
              << duration(*std::min_element(archive.begin(), archive.end())) << " | — | — | — |\n"
              << "| (the program starting and doing nothing, for comparison) | — | — | " << peak("none")
              << " | — | — |\n";
  });
}
