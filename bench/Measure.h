// Timing and memory measurement for the benchmark: a stopwatch, the time the system's `cp`
// takes to copy files (the floor for rewriting them), and running one engine's share of the
// work in a child process so that its peak memory is its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orq::bench {

// Seconds per measured step, by step name.
using Timings = std::map<std::string, double>;

template <typename Work>
double seconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of three runs of `cp` copying `files` into a fresh folder `into`.
double copySeconds(const std::vector<std::filesystem::path>& files, const std::filesystem::path& into);

// "12.3 µs", "4.5 ms", "1.23 s".
std::string duration(double seconds);

// The processor's model name from /proc/cpuinfo.
std::string cpuName();

// Runs `work` in a new folder made under `base` and removed afterwards. An error is printed
// after the program's name; returns the process exit status (0, or 1 on an error).
int inWorkFolder(const std::string& base, const char* program,
                 const std::function<void(const std::filesystem::path& folder)>& work);

struct ChildRun {
  Timings timings;
  long peakKilobytes = 0;  // ru_maxrss of the child
};

// Runs `work` in a forked child and brings back its timings and peak resident memory.
// Throws when the child fails.
ChildRun runInChild(const std::function<Timings()>& work);

}  // namespace orq::bench
