// The prints a live-scan capture saves for an official request travel with it: the archive
// the capture window makes (ten WSQ files), stored as the request's z file, is what
// `orqdb send` attaches for the central office, byte for byte.
#include <QProcess>
#include <gtest/gtest.h>

#include "imaging/livescan/PrintsSave.h"
#include "tests/exchange/MailFixture.h"
#include "tests/imaging/LiveScanFixtures.h"

namespace orq::exchange {
namespace {

class LiveScanSend : public MailFixture {};

TEST_F(LiveScanSend, TheStoredCaptureIsMailedAsTheRequestsPrints) {
  plantOfficial(31);
  start();
  for (store::DbfDataSet* table : dm.tables()) table->close();
  test::TempFolder capture;
  orq::test::writeTenFingers(capture.path());
  ASSERT_TRUE(imaging::GrabarDedos(capture.path(), BMP2WSQ_PATH).grabada);
  std::filesystem::copy_file(capture / "dedos.zip", file("z31.12"));

  QProcess tool;
  tool.start(ORQDB_PATH, {"send", QString::fromStdString(install.folder.path().string()), "ped", "31"});
  ASSERT_TRUE(tool.waitForFinished(120000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();
  ASSERT_EQ(sim->received().size(), 1u);
  const auto mailed = sim->receivedFile(1, "huella.zip");
  ASSERT_TRUE(std::filesystem::exists(mailed)) << mailed;
  EXPECT_EQ(test::readFile(mailed), test::readFile(file("z31.12")));
  EXPECT_EQ(orq::test::unzipNames(mailed), orq::test::tenWsqNames());
}

}  // namespace
}  // namespace orq::exchange
