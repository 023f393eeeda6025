// startup_bench: the whole Vadelo process from its start to its main window shown and first
// display done, on the demo installation and on a busy office (100,000 official and
// 100,000 personal requests). Each run is a fresh process (off-screen platform, the
// ORQ_QUIT_AFTER_SHOW switch ending it after the first display); prints a Markdown table of
// the medians and the peak memory.
//   startup_bench [runs] [folder for the temporary files]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Measure.h"
#include "bench/OfficeData.h"
#include "tools/orqdb/Installation.h"

extern char** environ;

namespace {

struct Run {
  double seconds;
  long peakKilobytes;
};

Run startVadelo(const std::filesystem::path& folder) {
  std::vector<std::string> environment = {"ORQ_HOME=" + folder.string(), "QT_QPA_PLATFORM=offscreen",
                                          "ORQ_QUIT_AFTER_SHOW=1"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ORQ_", 0) != 0 && std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
      environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = VADELO_PATH;
  char* argv[] = {program.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    throw std::runtime_error("cannot start " + program);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("Vadelo ended with an error");
  return {took, usage.ru_maxrss};
}

struct Figures {
  double median;
  long peakKilobytes;
};

Figures medianOf(const std::filesystem::path& folder, int runs) {
  std::vector<double> times;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    const Run run = startVadelo(folder);
    times.push_back(run.seconds);
    peak = std::max(peak, run.peakKilobytes);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], peak};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::stoi(argv[1])) : 7;
  const std::string base = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  return orq::bench::inWorkFolder(base, "startup_bench", [&](const std::filesystem::path& work) {
    const auto demo = work / "demo";
    const auto busy = work / "busy";
    std::filesystem::create_directories(demo);
    std::filesystem::create_directories(busy);
    orq::tools::installTables(demo, orq::tools::InstallKind::Current);
    orq::bench::installBusyOffice(busy, {});
    ::sync();  // the installation's writes are not the start's
    const Run firstBusy = startVadelo(busy);  // packs the deleted tenth
    const Figures demoFigures = medianOf(demo, runs);
    const Figures busyFigures = medianOf(busy, runs);
    const auto mb = [](long kilobytes) { return std::to_string(kilobytes / 1024) + " MB"; };
    std::cout << "Vadelo start-up to the main window shown (" << orq::bench::cpuName() << ", median of " << runs
              << " processes, off-screen)\n\n"
              << "| Installation | Start-up | Peak memory | Target |\n|---|---|---|---|\n"
              << "| demo (`orqdb install`) | " << orq::bench::duration(demoFigures.median) << " | "
              << mb(demoFigures.peakKilobytes) << " | < 1 s: " << (demoFigures.median < 1 ? "met" : "NOT met") << " |\n"
              << "| 100,000 + 100,000 requests, first start (packs 10 % deleted) | "
              << orq::bench::duration(firstBusy.seconds) << " | " << mb(firstBusy.peakKilobytes) << " | — |\n"
              << "| 100,000 + 100,000 requests, later starts | " << orq::bench::duration(busyFigures.median) << " | "
              << mb(busyFigures.peakKilobytes) << " | — |\n";
  });
}
