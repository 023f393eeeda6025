// converter_bench: what the ten conversions of a save cost. Ten runs of bmp2wsq on the 500 × 500
// reference fingerprint, side by side in one run with ten of NIST's cwsq on the same print
// (when cwsq is on the PATH; said when it is not), ten of a previous bmp2wsq when one is given,
// and ten of /bin/true, the cost of starting a process at all. Target: ten bmp2wsq at most ten
// cwsq. Prints a Markdown table of the median and fastest of repeated batches.
//   converter_bench [previous bmp2wsq]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/WsqFingers.h"
#include "imaging/fingers/BitmapUtil.h"

extern char** environ;

namespace {

using namespace orq;
namespace fs = std::filesystem;
constexpr int kBatches = 9;
constexpr int kConversions = 10;

void run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + command[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(command[0] + " failed");
}

std::optional<fs::path> onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

struct Row {
  std::string what;
  std::function<std::vector<std::string>(int n)> command;  // the command of conversion n
};

}  // namespace

int main(int argc, char** argv) {
  const auto finger = bench::referenceFinger();
  if (!finger) {
    std::cerr << "converter_bench: the reference fingerprint is missing\n";
    return 1;
  }
  return bench::inWorkFolder(fs::temp_directory_path().string(), "converter_bench", [&](const fs::path& folder) {
    const fs::path bmp = folder / "finger.bmp", raw = folder / "finger.raw";
    if (!writeGreyBmp(finger->pixels.data(), finger->width, finger->height, bmp))
      throw std::runtime_error("cannot write the finger");
    bench::writeBytes(raw, finger->pixels);
    const auto wsq = [&](const std::string& tag, int n) { return (folder / (tag + std::to_string(n) + ".wsq")).string(); };

    std::vector<Row> rows = {{"bmp2wsq (this build)", [&](int n) {
                                return std::vector<std::string>{BMP2WSQ_PATH, bmp.string(), wsq("ours", n)};
                              }}};
    const auto cwsq = onPath("cwsq");
    if (cwsq) {
      const std::string size = std::to_string(finger->width) + "," + std::to_string(finger->height) + ",8,500";
      // cwsq names its output after its input: each run gets its own copy of the raw print.
      for (int n = 0; n < kConversions; ++n) fs::copy_file(raw, folder / ("nist" + std::to_string(n) + ".raw"));
      rows.push_back({"NIST cwsq 0.75", [&, size](int n) {
                        return std::vector<std::string>{cwsq->string(), "0.75", "wsq",
                                                        (folder / ("nist" + std::to_string(n) + ".raw")).string(),
                                                        "-raw_in", size};
                      }});
    }
    if (argc > 1) {
      const std::string previous = argv[1];
      rows.push_back({"bmp2wsq (previous: " + previous + ")", [&, previous](int n) {
                        return std::vector<std::string>{previous, bmp.string(), wsq("previous", n)};
                      }});
    }
    rows.push_back({"/bin/true (starting a process)", [](int) { return std::vector<std::string>{"/bin/true"}; }});

    std::cout << "Ten conversions of the " << finger->width << " × " << finger->height << " reference print on "
              << bench::cpuName() << (cwsq ? "" : " (cwsq is not on the PATH: no NIST figure)") << "\n\n"
              << "| Ten runs of | Median of " << kBatches << " batches | Fastest batch |\n|---|---|---|\n";
    for (const Row& row : rows) {
      const auto batch = [&] {
        for (int n = 0; n < kConversions; ++n) run(row.command(n));
      };
      batch();  // once before timing: the files exist, the cache is warm
      const bench::Repeated t = bench::repeat(kBatches, batch);
      std::cout << "| " << row.what << " | " << bench::duration(t.median) << " | " << bench::duration(t.fastest) << " |\n";
    }
  });
}
