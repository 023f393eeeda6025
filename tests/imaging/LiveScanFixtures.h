// What the live-scan capture tests share: ten different synthetic fingers, finger files
// written the way the capture writes them, the grey pixels of a BMP file, zip archives built
// entry by entry (ZipFixtures.h), and Info-ZIP's listing of an archive.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "imaging/fingers/BitmapUtil.h"
#include "tests/imaging/FingerFixtures.h"
#include "tests/imaging/ZipFixtures.h"

namespace orq::test {

// Lossy as WSQ is at 0.75 bits per pixel, a decoded test finger stays this close (dB) to the
// one sent; a flipped or another finger lies far below.
inline constexpr double kLeastWsqPsnr = 25;

// Finger N of the test set: 500 × 500 unless asked otherwise, each with its own ridges.
inline const fingergen::FingerImage& testFinger(int n, int side = 500) {
  static const fingergen::Pattern patterns[] = {fingergen::Pattern::LeftLoop, fingergen::Pattern::RightLoop,
                                                fingergen::Pattern::Whorl, fingergen::Pattern::Arch};
  return syntheticFinger(side, side, patterns[n % 4], uint64_t(n));
}

inline void writeFinger(const std::filesystem::path& file, const fingergen::FingerImage& finger) {
  ASSERT_TRUE(writeGreyBmp(finger.pixels.data(), finger.width, finger.height, file)) << file;
}

inline void writeTenFingers(const std::filesystem::path& folder) {
  for (int n = 1; n <= 10; ++n) writeFinger(folder / ("dedo" + std::to_string(n) + ".bmp"), testFinger(n));
}

// The grey levels of a BMP file, rows top first; empty when it cannot be read.
inline std::vector<uint8_t> bmpPixels(const std::filesystem::path& file, int* width = nullptr) {
  QImage image(QString::fromStdString(file.string()));
  if (image.isNull()) return {};
  if (width) *width = image.width();
  return greyPixels(image);
}

// The names Info-ZIP's `unzip -Z1` lists in the archive.
inline QStringList unzipNames(const std::filesystem::path& archive) {
  QProcess unzip;
  unzip.start("unzip", {"-Z1", QString::fromStdString(archive.string())});
  if (!unzip.waitForFinished() || unzip.exitCode() != 0) return {"unzip failed: " + unzip.readAllStandardError()};
  return QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

inline QStringList tenWsqNames() {
  QStringList names;
  for (int n = 1; n <= 10; ++n) names << QString("dedo%1.wsq").arg(n);
  return names;
}

}  // namespace orq::test
