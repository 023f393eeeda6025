// scan_bench: what follows an acquisition, beside libtiff's own tiffcp doing the same
// conversion in the same run: the scanned card page saved as the card TIFF (grey JPEG of
// medium quality), and a scanned page added to a 20-page document (grey JPEG, and black and
// white Group 4). Then the peak memory of working a 50-page document (build, delete a page
// in the middle, rotate one) beside that of one page's conversion.
// Usage: scan_bench [folder for the work files]
#include <leptonica/allheaders.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <vector>

#include "bench/Measure.h"
#include "imaging/pages/CardImage.h"
#include "imaging/pages/TiffPages.h"

namespace fs = std::filesystem;
using namespace orq;
using bench::duration;

namespace {

// Seven runs, so the median is the fourth of the seven sorted times.
constexpr int kRuns = 7;

// Converts a path into the QString the imaging functions take.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A scanned-looking grey page: paper with faint noise, dark text-like strokes and ruled lines.
imaging::PixPtr greyPage(int width, int height) {
  // An 8-bit grey page at 300 dpi, where A4 is 2480 × 3508 pixels (8.27 × 11.69 inches × 300).
  imaging::PixPtr page(pixCreate(width, height, 8));
  pixSetResolution(page.get(), 300, 300);
  l_uint32* data = pixGetData(page.get());
  const int wpl = pixGetWpl(page.get());
  // A fixed seed gives every page and every run the same pixels, so compressed sizes and times
  // stay comparable between runs.
  unsigned seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A linear congruential step; the noise is taken from the higher bits, which vary more than
      // the lowest bits of such a generator.
      seed = seed * 1103515245 + 12345;
      // Paper is 225 to 248, a light grey with a little noise.
      int value = 225 + int((seed >> 16) % 24);
      // Dark values of 30 to 69 cover the first 3 rows of every 60-row band (ruled lines) and, in
      // rows 21 to 44 of each band, the pixels where (x/7 + y/23) % 11 == 0; for y = 30, x = 70
      // gives (10 + 1) % 11 = 0, dark, and x = 0 gives 1, paper.
      if ((y % 60 < 3) || ((x / 7 + y / 23) % 11 == 0 && y % 60 > 20 && y % 60 < 45)) value = 30 + int((seed >> 8) % 40);
      // Writes byte x of row y, whose words start at data + y * wpl.
      SET_DATA_BYTE(data + y * wpl, x, value);
    }
  return page;
}

// Takes the vector by value and sorts it; for an even count it returns the upper of the two middle
// values.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// `prepare` runs outside the timed span, so copying a fresh document is not counted.
double timed(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> runs;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    runs.push_back(bench::seconds(work));
  }
  return median(runs);
}

void run(const std::string& command) {
  // A failing command, for instance tiffcp not installed, stops the benchmark instead of timing
  // nothing.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void row(const char* what, double ours, double tiffcp) {
  // For example 0.30 s against tiffcp's 0.20 s gives 1.50×, within the 2× target.
  const double ratio = ours / tiffcp;
  std::cout << "| " << what << " | " << duration(ours) << " | " << duration(tiffcp) << " | " << std::fixed
            << std::setprecision(2) << ratio << "× | ≤ 2× | " << (ratio <= 2.0 ? "met" : "NOT met") << " |\n";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string base = argc > 1 ? argv[1] : fs::temp_directory_path().string();
  return bench::inWorkFolder(base, "scan_bench", [](const fs::path& folder) {
    const imaging::PixPtr a4 = greyPage(2480, 3508);
    // Same width as the A4 page, with 1299 rows for the card.
    const imaging::PixPtr card = greyPage(2480, 1299);
    // Leptonica's threshold of 128 turns the dark strokes and lines (30 to 69) black and the paper
    // (225 to 248) white.
    imaging::PixPtr bw(pixConvertTo1(a4.get(), 128));
    // The 1-bit page is given 300 dpi as well.
    pixSetResolution(bw.get(), 300, 300);
    // The pages as the scanner window leaves them in OUT.TIF.
    pixWrite((folder / "card_out.tif").c_str(), card.get(), IFF_TIFF_LZW);
    pixWrite((folder / "page_out.tif").c_str(), a4.get(), IFF_TIFF_LZW);
    // The grey pages are stored with LZW, the black-and-white one with Group 4.
    pixWrite((folder / "bw_out.tif").c_str(), bw.get(), IFF_TIFF_G4);
    // Builds the two 20-page documents; the last argument is false only for the first page.
    for (int i = 0; i < 20; ++i) {
      imaging::writeTiffPage(q(folder / "grey20.tif"), *a4, imaging::PageFormat::GrayJpeg, i > 0);
      imaging::writeTiffPage(q(folder / "bw20.tif"), *bw, imaging::PageFormat::Group4, i > 0);
    }
    // Returns a step that copies a 20-page document over doc.tif, so each timed insert starts from
    // 20 pages again.
    const auto fresh = [&](const char* from) {
      return [&folder, from] { fs::copy_file(folder / from, folder / "doc.tif", fs::copy_options::overwrite_existing); };
    };
    // The card conversion writes a new file each run, so it needs no preparation.
    const auto nothing = [] {};

    std::cout << "Scanning steps on " << bench::cpuName() << " (median of " << kRuns << " runs)\n\n"
              << "| Step | ORQ Regional | tiffcp | Ratio | Target | Met |\n|---|---|---|---|---|---|\n";
    row("scanned card (2480 × 1299 grey) saved as the card TIFF",
        timed(nothing, [&] { imaging::convertCard(q(folder / "card_out.tif"), q(folder / "card.tif"), {}, 300); }),
        timed(nothing, [&] {
          // tiffcp with JPEG quality 75 and 256 rows per strip, for the same conversion.
          run("tiffcp -c jpeg:75 -r 256 " + (folder / "card_out.tif").string() + " " + (folder / "card2.tif").string());
        }));
    row("A4 grey page added to a 20-page document (JPEG)",
        timed(fresh("grey20.tif"),
              [&] {
                imaging::PixPtr page = imaging::readPage(q(folder / "page_out.tif"));
                // Index 20 is just after the last of the 20 pages; tiffcp's -a appends to the same
                // copy.
                imaging::insertTiffPage(q(folder / "doc.tif"), 20, *page, imaging::PageFormat::GrayJpeg);
              }),
        timed(fresh("grey20.tif"), [&] {
          run("tiffcp -a -c jpeg:75 -r 256 " + (folder / "page_out.tif").string() + " " + (folder / "doc.tif").string());
        }));
    row("A4 black-and-white page added to a 20-page document (Group 4)",
        timed(fresh("bw20.tif"),
              [&] {
                imaging::PixPtr page = imaging::readPage(q(folder / "bw_out.tif"));
                imaging::insertTiffPage(q(folder / "doc.tif"), 20, *page, imaging::PageFormat::Group4);
              }),
        timed(fresh("bw20.tif"), [&] {
          // The black-and-white page appended with Group 4 by tiffcp, for the same comparison.
          run("tiffcp -a -c g4 " + (folder / "bw_out.tif").string() + " " + (folder / "doc.tif").string());
        }));

    // Each piece of work runs through runInChild, whose peakKilobytes is what the table reports.
    const bench::ChildRun onePage = bench::runInChild([&] {
      imaging::PixPtr page = imaging::readPage(q(folder / "page_out.tif"));
      // A single page into a new file, the baseline for the 50-page peak.
      imaging::insertTiffPage(q(folder / "one.tif"), 0, *page, imaging::PageFormat::GrayJpeg);
      return bench::Timings{};
    });
    const bench::ChildRun fifty = bench::runInChild([&] {
      bench::Timings t;
      t["build"] = bench::seconds([&] {
        for (int i = 0; i < 50; ++i) {
          imaging::PixPtr page = imaging::readPage(q(folder / "page_out.tif"));
          // Each page goes in at index i, the end of the document, so it grows to 50 pages.
          imaging::insertTiffPage(q(folder / "fifty.tif"), i, *page, imaging::PageFormat::GrayJpeg);
        }
      });
      // Index 25 is page 26 in the table's counting from one.
      t["delete"] = bench::seconds([&] { imaging::removeTiffPage(q(folder / "fifty.tif"), 25); });
      // Index 10 is page 11 in the table.
      t["rotate"] = bench::seconds([&] { imaging::rotateTiffPage(q(folder / "fifty.tif"), 10, 1); });
      return t;
    });
    // Kilobytes divided by 1024 with integer division, so the megabytes are rounded down.
    std::cout << "\n| 50-page grey document | Time | Peak memory |\n|---|---|---|\n"
              << "| one page converted and saved (for comparison) | — | " << onePage.peakKilobytes / 1024 << " MB |\n"
              << "| 50 pages added one by one | " << duration(fifty.timings.at("build")) << " | " << fifty.peakKilobytes / 1024
              << " MB (whole run) |\n"
              << "| page 26 deleted (document rewritten) | " << duration(fifty.timings.at("delete")) << " | |\n"
              << "| page 11 rotated (document rewritten) | " << duration(fifty.timings.at("rotate")) << " | |\n"
              << "| document size | " << fs::file_size(folder / "fifty.tif") / (1024 * 1024) << " MB on disk | |\n";
  });
}
