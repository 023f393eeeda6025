// Finger archives: what Info-ZIP's unzip sees in ours, and what we make of archives that
// try to write outside their folder.
#include <gtest/gtest.h>

#include <QProcess>

#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/FingerArchive.h"
#include "tests/imaging/ZipFixtures.h"
#include "tests/support/TempFolder.h"

namespace orq {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

QString unzip(const QStringList& args) {
  QProcess p;
  p.start("unzip", args);
  p.waitForFinished(-1);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

class FingerArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder / "capture");
    for (int n = 1; n <= 10; ++n) {
      writeFile(folder / "capture" / ("dedo" + std::to_string(n) + ".wsq"), std::string(1000 + n, char('a' + n)));
      files << "  " + nameOf(folder / "capture" / ("dedo" + std::to_string(n) + ".wsq")) + " ";
    }
  }
  test::TempFolder folder;
  QStringList files;
};

TEST_F(FingerArchive, UnzipListsBareNamesAndExtractsTheFiles) {
  writeFile(folder / "dedos.zip", "an old archive");
  QString error;
  ASSERT_TRUE(ComprimirDedos(files, nameOf(folder / "dedos.zip"), error)) << error.toStdString();
  EXPECT_EQ(files[0], nameOf(folder / "capture" / "dedo1.wsq"));  // trimmed in the list
  QStringList expected;
  for (int n = 1; n <= 10; ++n) expected << "dedo" + QString::number(n) + ".wsq";
  EXPECT_EQ(unzip({"-Z1", nameOf(folder / "dedos.zip")}).split('\n', Qt::SkipEmptyParts), expected);
  unzip({"-q", nameOf(folder / "dedos.zip"), "-d", nameOf(folder / "out")});
  for (int n = 1; n <= 10; ++n) {
    const std::string name = "dedo" + std::to_string(n) + ".wsq";
    EXPECT_EQ(readFile(folder / "out" / name), readFile(folder / "capture" / name)) << name;
  }
}

TEST_F(FingerArchive, AMissingFileMakesNoArchive) {
  files.insert(3, nameOf(folder / "capture" / "dedo11.wsq"));
  QString error;
  EXPECT_FALSE(ComprimirDedos(files, nameOf(folder / "dedos.zip"), error));
  EXPECT_EQ(error, "ERROR: No existe archivo origen " + nameOf(folder / "capture" / "dedo11.wsq"));
  EXPECT_FALSE(fs::exists(folder / "dedos.zip"));
  QStringList none;
  EXPECT_FALSE(ComprimirDedos(none, nameOf(folder / "dedos.zip"), error));
  EXPECT_EQ(error, "ERROR: No se pudieron comprimir los archivos");
}

TEST_F(FingerArchive, UnpacksIntoTheFolderReplacingFilesOfAnyCase) {
  QString error;
  ASSERT_TRUE(ComprimirDedos(files, nameOf(folder / "z17.3"), error));
  fs::create_directory(folder / "program");
  writeFile(folder / "program" / "DEDO2.WSQ", "older");
  ASSERT_TRUE(DescomprimirFicha(" " + nameOf(folder / "z17.3"), nameOf(folder / "program") + " ", error)) << error.toStdString();
  EXPECT_EQ(readFile(folder / "program" / "DEDO2.WSQ"), readFile(folder / "capture" / "dedo2.wsq"));
  EXPECT_FALSE(fs::exists(folder / "program" / "dedo2.wsq"));
  EXPECT_EQ(readFile(folder / "program" / "dedo10.wsq"), readFile(folder / "capture" / "dedo10.wsq"));
}

TEST_F(FingerArchive, RefusesMissingArchivesAndFolders) {
  test::writeZip(folder / "ok.zip", {{"dedo1.wsq", "x"}});
  QString error;
  EXPECT_FALSE(DescomprimirFicha(nameOf(folder / "none.zip"), nameOf(folder.path()), error));
  EXPECT_EQ(error, "ERROR: No existe archivo origen " + nameOf(folder / "none.zip"));
  EXPECT_FALSE(DescomprimirFicha(nameOf(folder / "ok.zip"), nameOf(folder / "nowhere"), error));
  EXPECT_EQ(error, "ERROR: No existe directorio destino " + nameOf(folder / "nowhere"));
  writeFile(folder / "broken.zip", "PK\x03\x04 but nothing more");
  EXPECT_FALSE(DescomprimirFicha(nameOf(folder / "broken.zip"), nameOf(folder.path()), error));
  EXPECT_EQ(error, "ERROR: No se pudo descomprimir archivo");
}

// An archive with one entry that would land outside the folder is refused whole: nothing of
// it is written, inside or out. Folders inside it are fine.
TEST_F(FingerArchive, RefusesEntriesThatLeaveTheFolder) {
  fs::create_directories(folder / "office" / "program");
  const fs::path target = folder / "office" / "program";
  for (const std::string hostile : {"../evil.txt", "sub/../../evil.txt", "..\\evil.txt", "/tmp/orq-evil.txt", "C:\\evil.txt", "\\evil.txt"}) {
    test::writeZip(folder / "bad.zip", {{"dedo1.wsq", "fine"}, {hostile, "evil"}});
    QString error;
    EXPECT_FALSE(DescomprimirFicha(nameOf(folder / "bad.zip"), nameOf(target), error)) << hostile;
    EXPECT_EQ(error, "ERROR: No se pudo descomprimir archivo");
    EXPECT_TRUE(fs::is_empty(target)) << hostile;
    EXPECT_FALSE(fs::exists(folder / "office" / "evil.txt"));
  }
  EXPECT_FALSE(fs::exists("/tmp/orq-evil.txt"));
  test::writeZip(folder / "nested.zip", {{"sub/dedo1.wsq", "inside"}, {"./dedo2.wsq", "here"}});
  QString error;
  ASSERT_TRUE(DescomprimirFicha(nameOf(folder / "nested.zip"), nameOf(target), error));
  EXPECT_EQ(readFile(target / "sub" / "dedo1.wsq"), "inside");
  EXPECT_EQ(readFile(target / "dedo2.wsq"), "here");
}

}  // namespace
}  // namespace orq
