// orqdb imprimir ficha on an official request with a stored live-scan archive: the sheet
// carries the card composed from the archive's ten fingers; a request without an archive, or
// with a damaged one, gets no PDF and says why.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "imaging/livescan/PrintsSave.h"
#include "tests/imaging/LiveScanFixtures.h"
#include "tests/support/TempFolder.h"

namespace orq::imaging {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode;
  QString output;
};

ToolRun run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  process.waitForFinished(120000);
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class LiveScanCardCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(orqdb({"install", dir()}).exitCode, 0);
    ASSERT_EQ(orqdb({"put", dir() + "/PED.DBF", "C_PED=7", "C_REG=3", "X_APE1=PEREZ"}).exitCode, 0);
  }
  QString dir() const { return QString::fromStdString(install.path().string()); }
  QString pdf() const { return QString::fromStdString((work / "ficha.pdf").string()); }
  static ToolRun orqdb(const QStringList& arguments) { return run(ORQDB_PATH, arguments); }
  ToolRun printCard() const { return orqdb({"imprimir", dir(), "ficha", "7", "--pdf", pdf()}); }
  orq::test::TempFolder install, work;
};

TEST_F(LiveScanCardCommand, TheCardComesFromTheStoredArchive) {
  ToolRun printed = printCard();
  EXPECT_EQ(printed.exitCode, 1);
  EXPECT_TRUE(printed.output.contains("no live-scan archive")) << printed.output.toStdString();
  EXPECT_FALSE(fs::exists(work / "ficha.pdf"));

  orq::test::TempFolder fingers;
  orq::test::writeTenFingers(fingers.path());
  ASSERT_TRUE(GrabarDedos(fingers.path(), BMP2WSQ_PATH).grabada);
  fs::copy_file(fingers / "dedos.zip", install / "z7.3");
  printed = printCard();
  ASSERT_EQ(printed.exitCode, 0) << printed.output.toStdString();
  EXPECT_TRUE(run("pdftotext", {pdf(), "-"}).output.contains("Ped:7 Reg:3"));
  // The sheet holds the composed card at its full 4000 × 2000 pixels.
  EXPECT_TRUE(run("pdfimages", {"-list", pdf()}).output.contains(QRegularExpression("image\\s+4000\\s+2000")));
  for (const auto& entry : fs::directory_iterator(install.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("dedo", 0), std::string::npos) << entry.path();

  fs::remove(work / "ficha.pdf");
  orq::test::writeZip(install / "z7.3", {{"dedo1.wsq", "damaged"}});
  printed = printCard();
  EXPECT_EQ(printed.exitCode, 1);
  EXPECT_TRUE(printed.output.contains("ERROR: No se pudo decodificar archivo wsq")) << printed.output.toStdString();
  EXPECT_FALSE(fs::exists(work / "ficha.pdf"));
}

}  // namespace
}  // namespace orq::imaging
