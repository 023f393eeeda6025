// fingergen: writes a synthetic fingerprint image (see SyntheticFinger.h).
//   fingergen [--pattern arch|left-loop|right-loop|whorl] [--seed N] [--size WxH]
//             [--noise SIGMA] [--contrast C] OUT.bmp|OUT.raw
// A .bmp file is an 8-bit grey BMP; a .raw file holds the bare pixels, rows top first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "imaging/fingers/BitmapUtil.h"
#include "tools/fingergen/SyntheticFinger.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: fingergen [--pattern arch|left-loop|right-loop|whorl] [--seed N] [--size WxH]\n"
               "                 [--noise SIGMA] [--contrast C] OUT.bmp|OUT.raw\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using orq::fingergen::Pattern;
  const std::map<std::string, Pattern> patterns = {
      {"arch", Pattern::Arch}, {"left-loop", Pattern::LeftLoop}, {"right-loop", Pattern::RightLoop}, {"whorl", Pattern::Whorl}};
  orq::fingergen::FingerSpec spec;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--pattern" && hasValue && patterns.count(argv[i + 1])) spec.pattern = patterns.at(argv[++i]);
    else if (arg == "--seed" && hasValue) spec.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &spec.width, &spec.height) != 2) return usage();
    }
    else if (arg == "--noise" && hasValue) spec.noise = std::atof(argv[++i]);
    else if (arg == "--contrast" && hasValue) spec.contrast = std::atof(argv[++i]);
    else if (out.empty() && arg.rfind("--", 0) != 0) out = arg;
    else return usage();
  }
  if (out.empty() || spec.width <= 0 || spec.height <= 0) return usage();
  const auto finger = orq::fingergen::generateFinger(spec);
  bool written;
  if (out.size() > 4 && out.compare(out.size() - 4, 4, ".raw") == 0) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    written = bool(file.write(reinterpret_cast<const char*>(finger.pixels.data()), std::streamsize(finger.pixels.size())));
  } else {
    written = orq::writeGreyBmp(finger.pixels.data(), finger.width, finger.height, out);
  }
  if (!written) {
    std::fprintf(stderr, "fingergen: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
