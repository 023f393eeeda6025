// fingerpress: puts a finger on libfprint's virtual image reader of a running program, the
// way a clerk puts one on a live-scan reader (see FingerPress.h for how the reader behaves).
//   fingerpress SOCKET [--ten] [--seed N] [IMAGE...]
// SOCKET is the path the program's FP_VIRTUAL_IMAGE names. Each IMAGE (any picture Qt reads,
// or a .raw square 8-bit grey image) is pressed in turn; without one, a synthetic finger.
// --ten presses ten fingers in a row: the images given, in turn, or ten synthetic fingers.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "tools/fingerpress/FingerPress.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: fingerpress SOCKET [--ten] [--seed N] [IMAGE...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orq::fingerpress;
  QCoreApplication application(argc, argv);
  QStringList arguments = application.arguments().mid(1);
  if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--"))) return usage();
  const QString socketPath = arguments.takeFirst();
  bool ten = false;
  int seed = 0;
  std::vector<FingerImage> images;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--ten")) {
      ten = true;
    } else if (argument == QLatin1String("--seed") && i + 1 < arguments.size()) {
      bool isNumber = false;
      seed = arguments[++i].toInt(&isNumber);
      if (!isNumber) return usage();
    } else if (argument.startsWith(QLatin1String("--"))) {
      return usage();
    } else {
      QString error;
      auto image = readImageFile(argument, error);
      if (!image) {
        std::fprintf(stderr, "fingerpress: %s\n", qPrintable(error));
        return 1;
      }
      images.push_back(std::move(*image));
    }
  }
  const int count = ten ? 10 : std::max<int>(1, int(images.size()));
  for (int finger = 0; finger < count; ++finger) {
    const FingerImage image = images.empty() ? syntheticFinger(seed + finger) : images[size_t(finger) % images.size()];
    const QString failure = pressFinger(socketPath, image);
    if (!failure.isEmpty()) {
      std::fprintf(stderr, "fingerpress: finger %d: %s\n", finger + 1, qPrintable(failure));
      return 1;
    }
    std::printf("finger %d of %d taken (%d x %d)\n", finger + 1, count, image.width, image.height);
    std::fflush(stdout);
  }
  return 0;
}
