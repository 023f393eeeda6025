// orqdb calidad on finger image files: a line per file, bad files reported on their own line.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/imaging/QualityReference.h"

namespace orq::test {
namespace {

struct RunResult {
  std::string output;
  int exitCode = -1;
};

RunResult runOrqdb(const std::string& arguments) {
  RunResult result;
  FILE* pipe = popen((std::string(ORQDB_PATH) + " " + arguments + " 2>&1").c_str(), "r");
  std::array<char, 4096> chunk{};
  while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe)) result.output.append(chunk.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(OrqdbCalidad, GradesEachGreyFileAndReportsTheOthersOnTheirLine) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const QImage finger(QString::fromStdString(qualityFixtures() + "/images/nist__orig.png"));
  ASSERT_TRUE(finger.convertToFormat(QImage::Format_Indexed8).save(dir.filePath("finger.bmp")));
  ASSERT_TRUE(finger.save(dir.filePath("finger.tif")));
  ASSERT_TRUE(finger.convertToFormat(QImage::Format_RGB32).save(dir.filePath("colour.png")));
  std::ofstream(folder + "/notes.png") << "not a picture";
  const std::string blank = qualityFixtures() + "/images/blank__white.png";

  const RunResult run = runOrqdb("calidad " + folder + "/finger.bmp " + folder + "/notes.png " +
                                 folder + "/finger.tif " + folder + "/colour.png " + blank);
  EXPECT_EQ(run.output,
            folder + "/finger.bmp\t1\t0\t1 (Excelente)\n" +
            folder + "/notes.png\terror: not a readable image (Unsupported image format)\n" +
            folder + "/finger.tif\t1\t0\t1 (Excelente)\n" +
            folder + "/colour.png\terror: not an 8-bit grey image\n" +
            blank + "\t5\t1\t5 (Mala, Imagen vacía)\n");
  EXPECT_EQ(run.exitCode, 1);

  const RunResult good = runOrqdb("calidad " + blank);
  EXPECT_EQ(good.exitCode, 0);
  EXPECT_EQ(runOrqdb("calidad").exitCode, 2);
}

}  // namespace
}  // namespace orq::test
