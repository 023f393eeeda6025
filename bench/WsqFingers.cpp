// Finger images for the benchmarks, and repeated timing.
#include "bench/WsqFingers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "tools/fingergen/SyntheticFinger.h"

namespace orq::bench {
namespace {

// Joins `name` to the fixture folder given by ORQ_FINGERPRINT_FIXTURES. An absent file gives an
// empty vector, because the unopened stream in readBytes yields no characters.
std::vector<uint8_t> fixture(const char* name) {
  return readBytes(std::filesystem::path(ORQ_FINGERPRINT_FIXTURES) / name);
}

}  // namespace

std::optional<GreyFinger> referenceFinger() {
  auto pixels = fixture("finger_500x500.raw");
  // Only a file of exactly 250000 bytes (one grey byte per pixel) counts as the reference. A
  // missing or truncated fixture gives nullopt, and the benchmarks then fall back to synthetic
  // fingers.
  if (pixels.size() != 500u * 500u) return std::nullopt;
  return GreyFinger{"reference fingerprint", 500, 500, std::move(pixels)};
}

std::vector<uint8_t> referenceWsq() { return fixture("finger_500x500_0.75.wsq"); }
std::vector<uint8_t> referenceDecoded() { return fixture("finger_500x500_0.75.decoded.raw"); }

// `pattern` both indexes `names` and is cast to fingergen::Pattern, so it must be 0 to 3. For
// example, pattern 3 is named "synthetic whorl". The same seed gives the same image, so runs are
// comparable.
GreyFinger syntheticFinger(int width, int height, int pattern, uint64_t seed) {
  static const char* names[] = {"arch", "left loop", "right loop", "whorl"};
  const auto image = fingergen::generateFinger({width, height, fingergen::Pattern(pattern), seed});
  return {std::string("synthetic ") + names[pattern], width, height, image.pixels};
}

// Needs `runs` ≥ 1. After sorting, index size/2 is the middle time: with 31 runs that is the 16th,
// index 15. With an even count it is the upper of the two middle times.
Repeated repeat(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(seconds(work));
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front()};
}

// Re-executes this very program through /proc/self/exe, with `arguments` as its argv after the
// program path. The child's standard output goes into a pipe so that the line printed by
// reportPeak can be read back.
long peakOfFreshRun(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string self = "/proc/self/exe";
  argv.push_back(self.data());
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  std::cout.flush();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The child's stdout becomes the pipe's write end, and both original ends are closed. If execv
    // fails, _exit(127) ends the copy at once; the parent then sees a nonzero status and throws.
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must close its write end, or read below would never see end of file after the child
  // exits.
  close(ends[1]);
  std::string out;
  char buffer[256];
  // All output is drained before waitpid, so a child that writes more than the pipe holds cannot
  // block while the parent waits.
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
  close(ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("a measuring run failed");
  // Uses the last "peak " in the output. For example, "peak 5321\n" gives stol("5321\n") = 5321
  // KB.
  const size_t at = out.rfind("peak ");
  if (at == std::string::npos) throw std::runtime_error("a measuring run did not report its peak");
  return std::stol(out.substr(at + 5));
}

// A status line such as "VmHWM:    5321 kB" becomes "    5321 kB" after the 6-character prefix.
// stol skips the spaces and stops at " kB", giving 5321. endl flushes the line into the pipe.
void reportPeak() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) std::cout << "peak " << std::stol(line.substr(6)) << std::endl;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Uses 1024 KB per MB with one decimal: 5321 KB prints as "5.2 MB".
std::string megabytes(long kilobytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", double(kilobytes) / 1024.0);
  return text;
}

}  // namespace orq::bench
