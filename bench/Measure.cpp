// Stopwatch helpers, the copy floor and the child process that keeps each engine's peak
// memory apart (ru_maxrss only grows, so one process cannot measure two engines).
#include "bench/Measure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace orq::bench {

// Builds one shell command that copies every file in a single `cp`, each path in single quotes so
// that spaces stay inside one argument. It then times three runs and keeps the fastest. `into` is
// emptied and made again before each run, so every run writes new files instead of overwriting the
// last run's copies, and it is removed at the end.
double copySeconds(const std::vector<std::filesystem::path>& files, const std::filesystem::path& into) {
  std::string command = "cp";
  for (const auto& f : files) command += " '" + f.string() + "'";
  command += " '" + into.string() + "/'";
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove_all(into);
    std::filesystem::create_directories(into);
    const double took = seconds([&] {
      if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    });
    // The first run sets `best`, so the starting 0 is never kept as a result.
    if (run == 0 || took < best) best = took;
  }
  std::filesystem::remove_all(into);
  return best;
}

std::string duration(double s) {
  char text[32];
  // At the limits, 0.001 s is printed as "1.0 ms" and 1 s as "1.00 s", because each test is a
  // strict less-than.
  if (s < 1e-3) std::snprintf(text, sizeof text, "%.1f µs", s * 1e6);
  else if (s < 1) std::snprintf(text, sizeof text, "%.1f ms", s * 1e3);
  else std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string cpuName() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown CPU";
}

int inWorkFolder(const std::string& base, const char* program,
                 const std::function<void(const std::filesystem::path& folder)>& work) {
  std::string pattern = base + "/" + program + "-XXXXXX";
  // mkdtemp replaces the six X's in place, so `pattern` holds the real folder name from here on.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path folder = pattern;
  int status = 0;
  try {
    work(folder);
  } catch (const std::exception& e) {
    std::cerr << program << ": " << e.what() << '\n';
    status = 1;
  }
  // This runs after a std::exception too, so a failed benchmark still removes its folder.
  std::filesystem::remove_all(folder);
  return status;
}

ChildRun runInChild(const std::function<Timings()>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  // Flushing before fork keeps text still in the buffer from being written twice, once by the
  // parent and once by the child.
  std::cout.flush();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(pipeEnds[0]);
    int status = 0;
    try {
      std::ostringstream out;
      out.precision(17);
      // Each line is "step seconds". The 17 digits let the parent read back the same double, and
      // step names must have no whitespace because the parent reads them with `>>`.
      for (const auto& [step, took] : work()) out << step << ' ' << took << '\n';
      const std::string text = out.str();
      if (write(pipeEnds[1], text.data(), text.size()) != ssize_t(text.size())) status = 1;
    } catch (const std::exception& e) {
      std::cerr << "benchmark failed: " << e.what() << '\n';
      status = 1;
    }
    close(pipeEnds[1]);
    // _exit leaves out exit handlers and the flushing of the stdio buffers the child copied from
    // its parent.
    _exit(status);
  }
  // The parent must close its write end, or `read` would never see end of file and the loop below
  // would never stop.
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  // wait4 returns the child's own resource usage. ru_maxrss is in kilobytes on Linux and covers
  // only that child.
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("a benchmark child failed");
  ChildRun run;
  run.peakKilobytes = usage.ru_maxrss;
  std::istringstream in(text);
  std::string step;
  for (double took; in >> step >> took;) run.timings[step] = took;
  return run;
}

}  // namespace orq::bench
