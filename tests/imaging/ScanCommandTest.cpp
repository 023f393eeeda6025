// orqdb escanear against the SANE test backend: the card and document settings of the
// installation decide the page, the matching rule decides the exit code.
#include <gtest/gtest.h>

#include <QProcess>
#include <fstream>

#include "imaging/checks/ImageRules.h"
#include "tests/imaging/SaneTestScanner.h"

namespace orq::imaging {
namespace {

struct Outcome {
  int exitCode;
  std::string out;
};

Outcome orqdb(const QStringList& args) {
  QProcess process;
  process.start(ORQDB_PATH, args);
  process.waitForFinished(120000);
  return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

TEST(ScanCommandTest, ACardAndAnA4DocumentPassTheirRulesAndAShortPageDoesNot) {
  test::SaneTestScanner backend;
  test::TempFolder folder;
  const QString dir = QString::fromStdString(folder.path().string());
  const Outcome card = orqdb({"escanear", dir, "ficha", dir + "/ficha.tif"});
  EXPECT_EQ(card.exitCode, 0) << card.out;
  const auto cardImage = readImageProperties(folder / "ficha.tif");
  ASSERT_TRUE(cardImage);
  EXPECT_EQ(cardImage->pages[0].compression, CompressionType::Jpeg);

  // Docu.INI's defaults give a page of 210 × 110 mm: no A4.
  const Outcome shortPage = orqdb({"escanear", dir, "documento", dir + "/doc.tif"});
  EXPECT_EQ(shortPage.exitCode, 1);
  EXPECT_EQ(shortPage.out, "La imagen debe estar en tamaño A4 a 300 puntos por pulgada\n");

  std::ofstream(folder / "Docu.INI") << "[Config]\nAbajo=297\nTipoImagen=0\n";
  EXPECT_EQ(orqdb({"escanear", dir, "documento", dir + "/doc.tif"}).exitCode, 0);
  EXPECT_EQ(readImageProperties(folder / "doc.tif")->pages[0].compression, CompressionType::Group4);

  EXPECT_EQ(orqdb({"escanear", dir, "carta", dir + "/x.tif"}).exitCode, 2);
}

}  // namespace
}  // namespace orq::imaging
