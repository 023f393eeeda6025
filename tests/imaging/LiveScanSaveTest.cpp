// The live-scan save and the reading back of a stored archive, without windows: ten fingers
// become a dedos.zip of ten WSQ files that Info-ZIP lists without folders and that decode to
// the fingers sent; a missing or failing finger leaves nothing behind; a stored archive that
// is incomplete, damaged or hostile gives the clerk's message and touches nothing else.
#include <gtest/gtest.h>

#include "base/FolderFile.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/InstalledImages.h"
#include "imaging/livescan/PrintsSave.h"
#include "imaging/livescan/StoredPrints.h"
#include "tests/imaging/LiveScanFixtures.h"
#include "tests/support/TempFolder.h"

namespace orq::imaging {
namespace {

namespace fs = std::filesystem;
using orq::test::TempFolder;

// The converter program the save hands each finger to, taken from BMP2WSQ_PATH; one failure case
// below swaps in a path that does not exist.
const QString kConverter = BMP2WSQ_PATH;

// Each test gets a fresh TempFolder as the work folder, and its helpers inspect only what is left
// directly inside it.
class LiveScanSave : public ::testing::Test {
 protected:
  bool exists(const std::string& name) const { return fileExists(folderFile(folder.path(), name)); }
  // Not recursive. An empty list means the save removed every intermediate WSQ it made in the
  // folder.
  std::vector<std::string> wsqLeft() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      if (entry.path().extension() == ".wsq") left.push_back(entry.path().filename().string());
    return left;
  }
  TempFolder folder;
};

TEST_F(LiveScanSave, TenFingersBecomeAnArchiveOfTenWsqFilesThatDecodeToThem) {
  orq::test::writeTenFingers(folder.path());
  std::vector<int> reported;
  // The callback gets the finger's number and a status line. Finger 5's line names the Meñique
  // Derecho, so the number-to-name order is checked at one point.
  const GrabacionDedos saved = GrabarDedos(folder.path(), kConverter, [&](int n, const QString& status) {
    reported.push_back(n);
    if (n == 5) {
      EXPECT_EQ(status, QString::fromUtf8("Convirtiendo a WSQ el Meñique Derecho"));
    }
  });
  ASSERT_TRUE(saved.grabada) << saved.estado.toStdString();
  // One report per finger, in order 1 to 10, with no repeats or gaps.
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(wsqLeft().empty());
  const fs::path archive = folder / "dedos.zip";
  // unzipNames keeps unzip's listing order, so this also checks that the entries are dedo1 to
  // dedo10, in order, with no folder prefix.
  EXPECT_EQ(orq::test::unzipNames(archive), orq::test::tenWsqNames());

  // Read back as the capture window reads a stored archive, into another folder.
  TempFolder back;
  std::vector<int> unpacked;
  // An empty string is success. The callback runs once for each unpacked finger.
  ASSERT_EQ(DesempaquetarDedos(archive, back.path(), [&](int n) { unpacked.push_back(n); }), "");
  EXPECT_EQ(unpacked.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    int width = 0;
    const auto pixels = orq::test::bmpPixels(back / ("dedo" + std::to_string(n) + ".bmp"), &width);
    // 500 is testFinger's default side, so the decoded image has the size that was sent.
    ASSERT_EQ(width, 500) << n;
    EXPECT_GT(orq::test::psnr(orq::test::testFinger(n).pixels, pixels), orq::test::kLeastWsqPsnr) << "finger " << n;
  }
  // Only the BMPs are left in the target folder; the decoded WSQ files are not.
  EXPECT_FALSE(fs::exists(back / "dedo1.wsq"));
}

TEST_F(LiveScanSave, AMissingOrUnconvertibleFingerStopsTheSaveAndLeavesNothing) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> spoil;
    QString converter;
    int dedo;
    QString estado;
  };
  // The messages are matched by prefix, because the truncated finger's message ends with text from
  // the converter.
  const std::vector<Case> cases = {
      {"finger 4 missing", [](const fs::path& f) { fs::remove(f / "dedo4.bmp"); }, kConverter, 4,
       "Error: falta el Anular Derecho!"},
      {"finger 7 truncated", [](const fs::path& f) { fs::resize_file(f / "dedo7.bmp", 3000); }, kConverter, 7,
       QString::fromUtf8("Error: convirtiendo el Índice Izquierdo! . Mensaje:ERROR: El archivo origen no es un BMP "
                         "válido: ")},
      {"no converter", [](const fs::path&) {}, "/nonexistent/bmp2wsq", 1,
       "Error: convirtiendo el Pulgar Derecho! . Mensaje:ERROR: No se pudo generar dedo1.wsq"},
  };
  // The same folder serves every case. Rewriting all ten fingers restores any finger spoiled by an
  // earlier case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orq::test::writeTenFingers(folder.path());
    // A stale archive is planted first, so the assertion on dedos.zip below proves that a failed
    // save removes it too.
    orq::test::writeFile(folder / "dedos.zip", "an earlier archive");
    c.spoil(folder.path());
    const GrabacionDedos saved = GrabarDedos(folder.path(), c.converter);
    EXPECT_FALSE(saved.grabada);
    // dedo is the finger that stopped the save. With no converter, that is finger 1, the first one
    // tried.
    EXPECT_EQ(saved.dedo, c.dedo);
    EXPECT_TRUE(saved.estado.startsWith(c.estado)) << saved.estado.toStdString();
    EXPECT_FALSE(exists("dedos.zip"));
    EXPECT_TRUE(wsqLeft().empty());
  }
}

// Builds archives entry by entry from real WSQ bytes, so missing, damaged or extra entries can be
// tested one at a time.
class StoredArchive : public LiveScanSave {
 protected:
  // A stored archive of the ten test fingers, its entries as (name, bytes).
  std::vector<std::pair<std::string, std::string>> tenEntries() {
    // The save runs in a folder of its own, so the fixture's work folder starts empty for the
    // unpack checks.
    TempFolder work;
    orq::test::writeTenFingers(work.path());
    const GrabacionDedos saved = GrabarDedos(work.path(), kConverter);
    EXPECT_TRUE(saved.grabada);
    TempFolder unpacked;
    std::vector<std::pair<std::string, std::string>> entries;
    // Unpacks with Info-ZIP inside the folder; both paths are single-quoted for the shell.
    EXPECT_EQ(std::system(("cd '" + unpacked.path().string() + "' && unzip -q '" + (work / "dedos.zip").string() + "'").c_str()), 0);
    for (int n = 1; n <= 10; ++n) {
      const std::string name = "dedo" + std::to_string(n) + ".wsq";
      // The entries are pushed in order 1 to 10, so index 6 is always dedo7.wsq.
      entries.emplace_back(name, orq::test::readFile(unpacked / name));
    }
    return entries;
  }
  QString unpack(const std::vector<std::pair<std::string, std::string>>& entries) {
    orq::test::writeZip(archive, entries);
    return DesempaquetarDedos(archive, folder.path());
  }
  std::vector<std::string> bmpLeft() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      if (entry.path().extension() == ".bmp") left.push_back(entry.path().filename().string());
    return left;
  }
  TempFolder elsewhere;
  // The archive lives outside the work folder, and its name does not end in .zip.
  fs::path archive = elsewhere / "z15.12";
};

TEST_F(StoredArchive, AnIncompleteOrDamagedArchiveGivesItsMessageAndNoFingers) {
  auto entries = tenEntries();
  auto withoutSeven = entries;
  // Removes index 6, dedo7.wsq, leaving nine entries.
  withoutSeven.erase(withoutSeven.begin() + 6);
  EXPECT_EQ(unpack(withoutSeven), "ERROR: No existe archivo a decodificar: dedo7.wsq");
  // No BMP remains, so fingers unpacked before the failure are removed as well.
  EXPECT_TRUE(bmpLeft().empty());

  auto damagedSeven = entries;
  // Keeps only the first 40 bytes of dedo7.wsq.
  damagedSeven[6].second = damagedSeven[6].second.substr(0, 40);
  const QString message = unpack(damagedSeven);
  EXPECT_TRUE(message.startsWith("ERROR: No se pudo decodificar archivo wsq: Mensaje: ")) << message.toStdString();
  EXPECT_TRUE(message.endsWith("- Archivo: dedo7.wsq")) << message.toStdString();
  EXPECT_TRUE(bmpLeft().empty());

  orq::test::writeFile(archive, "not a zip at all");
  EXPECT_TRUE(DesempaquetarDedos(archive, folder.path()).startsWith("ERROR: No se pudo descomprimir archivo zip: Mensaje: "));
}

TEST_F(StoredArchive, EntriesBesideTheTenFingersNeverReachTheWorkFolder) {
  auto entries = tenEntries();
  // A climbing entry refuses the whole archive.
  auto climbing = entries;
  // An entry whose path climbs out of the target folder.
  climbing.emplace_back("../PED.DBF", "overwritten");
  EXPECT_TRUE(unpack(climbing).startsWith("ERROR: No se pudo descomprimir archivo zip: Mensaje: "));
  // The climbing entry would land in the work folder's parent; nothing may be written there.
  EXPECT_FALSE(fs::exists(folder.path().parent_path() / "PED.DBF"));
  EXPECT_TRUE(bmpLeft().empty());

  // Files of the program folder named in the archive stay as they were.
  orq::test::writeFile(folder / "PED.DBF", "the table");
  auto carrying = entries;
  carrying.emplace_back("ped.dbf", "overwritten");
  carrying.emplace_back("edit.zip", "planted");
  // The extra entries are skipped rather than refused, so the unpack still succeeds.
  EXPECT_EQ(unpack(carrying), "");
  EXPECT_EQ(orq::test::readFile(folder / "PED.DBF"), "the table");
  EXPECT_FALSE(fs::exists(folder / "edit.zip"));
  // Exactly the ten fingers are written, and nothing else that ends in .bmp.
  EXPECT_EQ(bmpLeft().size(), 10u);
  // Any folder the unpack used along the way must be gone.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_FALSE(entry.is_directory()) << "work folder left behind: " << entry.path();
}

TEST_F(StoredArchive, TheCardOfAStoredArchiveIsComposedOnTheTemplate) {
  // Installs the card template that kCardTemplateFile names.
  installFingerImages(folder.path());
  orq::test::writeZip(archive, tenEntries());
  const fs::path card = folder / "15_12.bmp";
  EXPECT_EQ(ComponerFichaDeArchivo(archive, card, folder / kCardTemplateFile), "");
  const auto block = readBmpBlock(card);
  ASSERT_TRUE(block);
  // The composed card is 4000 × 2000 pixels.
  EXPECT_EQ(block->width(), 4000);
  EXPECT_EQ(block->height(), 2000);

  // A one-byte dedo1.wsq fails to decode, so no card file may be written.
  orq::test::writeZip(archive, {{"dedo1.wsq", "x"}});
  EXPECT_TRUE(ComponerFichaDeArchivo(archive, folder / "other.bmp", folder / kCardTemplateFile)
                  .startsWith("ERROR: No se pudo decodificar archivo wsq: "));
  EXPECT_FALSE(fs::exists(folder / "other.bmp"));
}

}  // namespace
}  // namespace orq::imaging
