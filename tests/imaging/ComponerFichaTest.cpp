// The composed ten-print card, and the two pictures every installation gets.
#include <gtest/gtest.h>

#include <QImage>

#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/ComponerFicha.h"
#include "imaging/fingers/InstalledImages.h"
#include "tests/support/TempFolder.h"
#include "tools/orqdb/Installation.h"

namespace orq {
namespace {

namespace fs = std::filesystem;

// Finger k: a grey of its own (250 − 20k), framed in white.
void writeFinger(const fs::path& file, int k, int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * height, 255);
  for (int y = 2; y < height - 2; ++y)
    for (int x = 2; x < width - 2; ++x) pixels[size_t(y) * width + x] = uint8_t(250 - 20 * k);
  ASSERT_TRUE(writeGreyBmp(pixels.data(), width, height, file));
}

class ComponerFichaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installFingerImages(folder.path());
    for (int k = 1; k <= 10; ++k) writeFinger(folder / ("dedo" + std::to_string(k) + ".bmp"), k, 61, 41);
  }
  bool compose() { return ComponerFicha(folder / "card.bmp", folder / "dedo", folder / "fmodelo.bemepe"); }
  test::TempFolder folder;
};

TEST_F(ComponerFichaTest, MultipliesEachFingerOntoItsPlace) {
  // Finger 3 is tall enough to cross its label band and to run off the card's top.
  writeFinger(folder / "dedo3.bmp", 3, 60, 1001);
  ASSERT_TRUE(compose());
  const auto card = *readBmpBlock(folder / "card.bmp");
  const auto blank = *readBmpBlock(folder / "fmodelo.bemepe");
  ASSERT_EQ(std::pair(card.width(), card.height()), std::pair(blank.width(), blank.height()));
  for (int k = 1; k <= 10; ++k) {
    const auto [x, y] = kFingerPlaces[k - 1];
    const uint8_t grey = uint8_t(250 - 20 * k);
    EXPECT_EQ(blank.row(y)[x], 255) << k;
    EXPECT_EQ(card.row(y)[x], grey) << k;
    // The white frame of the finger leaves the card as it was; past it nothing changed.
    const int halfWidth = 30, halfHeight = k == 3 ? 500 : 20;
    EXPECT_EQ(card.row(y)[x - halfWidth], blank.row(y)[x - halfWidth]) << k;
    EXPECT_EQ(card.row(y)[x - halfWidth - 1], blank.row(y)[x - halfWidth - 1]) << k;
    if (y - halfHeight - 1 >= 0) {
      EXPECT_EQ(card.row(y - halfHeight - 1)[x], blank.row(y - halfHeight - 1)[x]) << k;
    }
  }
  // Under finger 3 the label band (and its ink) darkens by the finger's grey.
  const int x = kFingerPlaces[2].x;
  for (int y = kFingerPlaces[2].y; y < card.height(); ++y) {
    const int t = blank.row(y)[x];
    ASSERT_EQ(card.row(y)[x], (t * 190 + 127) / 255) << y;
  }
}

TEST_F(ComponerFichaTest, WritesNothingWithoutItsTemplateOrEveryFinger) {
  fs::remove(folder / "dedo7.bmp");
  EXPECT_FALSE(compose());
  writeFinger(folder / "dedo7.bmp", 7, 61, 41);
  test::writeFile(folder / "dedo8.bmp", "BM too short");
  EXPECT_FALSE(compose());
  writeFinger(folder / "dedo8.bmp", 8, 61, 41);
  fs::rename(folder / "fmodelo.bemepe", folder / "other.bemepe");
  EXPECT_FALSE(compose());
  EXPECT_FALSE(fs::exists(folder / "card.bmp"));
  // The names are found whatever their case.
  fs::rename(folder / "other.bemepe", folder / "FMODELO.BEMEPE");
  fs::rename(folder / "dedo1.bmp", folder / "DEDO1.BMP");
  EXPECT_TRUE(compose());
}

// The template is an 8-bit grey palette BMP in which a finger image of 800 × 750 fits
// around every place, on white; the placeholder has the captured images' form.
TEST(InstalledImages, EveryInstallationGetsTheTemplateAndThePlaceholder) {
  test::TempFolder folder;
  tools::installTables(folder.path(), tools::InstallKind::Current);
  const auto card = readBmpBlock(folder / "fmodelo.bemepe");
  ASSERT_TRUE(card);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(card->palette()[4 * i + 1], i);
  for (const auto& [x, y] : kFingerPlaces) {
    EXPECT_GE(x - 400, 0);
    EXPECT_LE(x + 400, card->width());
    EXPECT_GE(y - 375, 0);
    EXPECT_LE(y + 375, card->height());
    for (int dy = -300; dy <= 300; dy += 50)
      for (int dx = -250; dx <= 250; dx += 50) ASSERT_EQ(card->row(y + dy)[x + dx], 255) << x << "," << y;
  }
  EXPECT_FALSE(QImage(QString::fromStdString((folder / "fmodelo.bemepe").string()), "BMP").isNull());

  const auto amputated = readBmpBlock(folder / "amputado.bmp");
  ASSERT_TRUE(amputated);
  EXPECT_EQ(std::pair(amputated->width(), amputated->height()), std::pair(400, 500));
  EXPECT_EQ(amputated->int32(dib::kColorsUsed), 256);
  EXPECT_EQ(amputated->int32(dib::kImageSize), 400 * 500);
  EXPECT_LT(amputated->row(400)[80], 128);  // on the cross
  EXPECT_EQ(amputated->row(250)[10], 255);  // beside it
}

}  // namespace
}  // namespace orq
