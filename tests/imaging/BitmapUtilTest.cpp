// Raw buffers, bitmap blocks, BMP files (read back by Qt and by Leptonica), flips, and the
// base64 text of a stream.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <QBuffer>
#include <QtEndian>
#include <QImage>
#include <cstring>

#include "base/Base64.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/WSQUtil.h"
#include "tests/imaging/FingerFixtures.h"
#include "tests/support/TempFolder.h"

namespace orq {
namespace {

TVFImage imageOf(const std::vector<uint8_t>& pixels, int width, int height) {
  TVFImage image;
  image.SetSize(width, height);
  std::memcpy(image.pixels(), pixels.data(), image.byteSize());
  return image;
}

// Pixel values 0, 1, 2, ... row by row, so that every position is told apart.
TVFImage countingImage(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 % 251);
  return imageOf(pixels, width, height);
}

TEST(TVFImage, SizeAndReallocation) {
  TVFImage image;
  image.SetSize(4, 3);
  EXPECT_EQ(image.byteSize(), 12u);
  image.pixels()[5] = 42;
  const uint8_t* buffer = image.pixels();
  image.SetSize(3, 4);  // same byte size: the same buffer, pixels kept
  EXPECT_EQ(image.pixels(), buffer);
  EXPECT_EQ(image.pixels()[5], 42);
  EXPECT_EQ(std::pair(image.width(), image.height()), std::pair(3, 4));
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 7}, {7, -3}}) {
    image.SetSize(w, h);
    EXPECT_EQ(std::tuple(image.width(), image.height(), image.byteSize()), std::tuple(0, 0, size_t(0)));
  }
}

TEST(CrearDIB, MakesAnUprightGreyBlock) {
  EXPECT_FALSE(CrearDIB(TVFImage()));
  const TVFImage image = countingImage(5, 3);
  const auto dib = CrearDIB(image);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->block().size(), 1064u + 8 * 3);
  EXPECT_EQ(dib->int32(0), 40);
  EXPECT_EQ(std::pair(dib->width(), dib->height()), std::pair(5, 3));
  EXPECT_EQ(dib->int16(dib::kPlanes), 1);
  EXPECT_EQ(dib->int16(dib::kBitCount), 8);
  for (size_t field : {dib::kCompression, dib::kImageSize, dib::kXPelsPerMeter, dib::kColorsUsed}) EXPECT_EQ(dib->int32(field), 0);
  EXPECT_EQ(std::memcmp(dib->palette() + 4 * 200, "\xC8\xC8\xC8\x00", 4), 0);
  // The buffer's top row is the last stored row.
  EXPECT_EQ(std::memcmp(dib->row(2), image.pixels(), 5), 0);
  EXPECT_EQ(std::memcmp(dib->row(0), image.pixels() + 10, 5), 0);
}

TEST(Remuestrear, SizesRoundToNearestAndWidthsToFour) {
  struct Case {
    int width, height;
    double factor;
    int newWidth, newHeight;
  };
  const Case cases[] = {{257, 300, 1, 260, 300}, {500, 600, 2, 252, 300}, {501, 500, 2, 252, 250},
                        {100, 5, 2, 52, 2},       {100, 7, 2, 52, 4},      {400, 400, 0.8, 500, 500}};
  for (const auto& c : cases) {
    const auto source = CrearDIB(countingImage(c.width, c.height));
    const auto dib = Remuestrear(*source, c.factor);
    ASSERT_TRUE(dib);
    EXPECT_EQ(std::pair(dib->width(), dib->height()), std::pair(c.newWidth, c.newHeight)) << c.width << " x " << c.height << " / " << c.factor;
    EXPECT_EQ(dib->int32(dib::kImageSize), c.newWidth * c.newHeight);
    EXPECT_EQ(dib->int32(dib::kColorsUsed), 256);
  }
  const auto source = CrearDIB(countingImage(10, 10));
  for (double bad : {0.0, -1.0, std::nan("")}) EXPECT_FALSE(Remuestrear(*source, bad)) << bad;
  EXPECT_FALSE(Remuestrear(*source, 100.0));  // nothing left
}

TEST(Remuestrear, TakesTheNearestPixelAndLeavesTheAddedColumnsWhite) {
  auto source = *CrearDIB(countingImage(6, 4));
  source.setInt32(dib::kXPelsPerMeter, 19685);
  source.palette()[4 * 9] = 77;  // a palette of its own is carried over
  const auto half = *Remuestrear(source, 2);
  EXPECT_EQ(std::pair(half.width(), half.height()), std::pair(4, 2));
  EXPECT_EQ(half.int32(dib::kXPelsPerMeter), 19685);
  EXPECT_EQ(half.palette()[4 * 9], 77);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(half.row(j)[i], source.row(2 * j)[2 * i]) << i << "," << j;
    EXPECT_EQ(half.row(j)[3], 255);
  }
}

TEST(EscribirBMP, WritesTheFileHeaderAndTheBlock) {
  const auto dib = *CrearDIB(countingImage(3, 2));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(EscribirBMP(dib, buffer));
  const QByteArray bytes = buffer.data();
  ASSERT_EQ(size_t(bytes.size()), dib.block().size() + 14);
  EXPECT_EQ(bytes.left(2), "BM");
  auto le32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
  EXPECT_EQ(le32(2), quint32(bytes.size()));
  EXPECT_EQ(le32(6), 0u);
  EXPECT_EQ(le32(10), 1078u);
  EXPECT_EQ(std::memcmp(bytes.constData() + 14, dib.block().data(), dib.block().size()), 0);

  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(EscribirBMP(dib, readOnly));
}

// A finger written by us reads back, in Qt and in Leptonica, with exactly its pixels.
TEST(EscribirBMP, QtAndLeptonicaReadTheSamePixels) {
  test::TempFolder folder;
  const auto& finger = test::syntheticFinger(257, 301, fingergen::Pattern::Whorl);
  const auto file = folder / "dedo3.bmp";
  ASSERT_TRUE(writeGreyBmp(finger.pixels.data(), finger.width, finger.height, file));

  QImage qt(QString::fromStdString(file.string()));
  ASSERT_EQ(qt.format(), QImage::Format_Indexed8);
  EXPECT_EQ(greyPixels(qt), finger.pixels);

  PIX* pix = pixRead(file.c_str());
  ASSERT_NE(pix, nullptr);
  ASSERT_EQ(pixGetDepth(pix), 8);
  ASSERT_EQ(std::pair(int(pixGetWidth(pix)), int(pixGetHeight(pix))), std::pair(257, 301));
  std::vector<uint8_t> lept;
  for (int y = 0; y < 301; ++y)
    for (int x = 0; x < 257; ++x) {
      l_uint32 value = 0;
      pixGetPixel(pix, x, y, &value);
      lept.push_back(uint8_t(value));
    }
  pixDestroy(&pix);
  EXPECT_EQ(lept, finger.pixels);
}

TEST(VoltearBitmap, FlipsEitherWayAndKeepsTheTargetsPalette) {
  QImage source(3, 2, QImage::Format_Indexed8);
  source.setColorCount(256);
  const uchar rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int r = 0; r < 2; ++r) std::memcpy(source.scanLine(r), rows[r], 3);
  struct Case {
    bool vertical, horizontal;
    uchar top[3], bottom[3];
  };
  const Case cases[] = {{false, false, {1, 2, 3}, {4, 5, 6}}, {true, false, {4, 5, 6}, {1, 2, 3}},
                        {false, true, {3, 2, 1}, {6, 5, 4}},  {true, true, {6, 5, 4}, {3, 2, 1}}};
  for (const auto& c : cases) {
    QImage target(1, 1, QImage::Format_Indexed8);
    target.setColorTable({qRgb(9, 9, 9), qRgb(8, 8, 8)});
    ASSERT_TRUE(VoltearBitmap(c.vertical, c.horizontal, source, target));
    EXPECT_EQ(std::pair(target.width(), target.height()), std::pair(3, 2));
    EXPECT_EQ(target.format(), QImage::Format_Indexed8);
    EXPECT_EQ(target.colorTable(), QList<QRgb>({qRgb(9, 9, 9), qRgb(8, 8, 8)}));
    EXPECT_EQ(std::memcmp(target.constScanLine(0), c.top, 3), 0) << c.vertical << c.horizontal;
    EXPECT_EQ(std::memcmp(target.constScanLine(1), c.bottom, 3), 0) << c.vertical << c.horizontal;
  }
  QImage target;
  EXPECT_FALSE(VoltearBitmap(true, true, QImage(3, 2, QImage::Format_RGB32), target));
  EXPECT_FALSE(VoltearBitmap(true, true, QImage(), target));
}

// Grey levels go through the palette: an inverted palette gives inverted levels.
TEST(GreyPixels, ReadIndicesThroughThePalette) {
  QImage bitmap(2, 1, QImage::Format_Indexed8);
  QList<QRgb> inverted;
  for (int i = 0; i < 256; ++i) inverted.push_back(qRgb(255 - i, 255 - i, 255 - i));
  bitmap.setColorTable(inverted);
  bitmap.setPixel(0, 0, 10);
  bitmap.setPixel(1, 0, 200);
  EXPECT_EQ(greyPixels(bitmap), std::vector<uint8_t>({245, 55}));
}

TEST(CodificarBase64, OneLineEndingInCrLf) {
  auto encoded = [](const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(bytes.size());  // read from the start wherever the stream stands
    return CodificarBase64(buffer);
  };
  EXPECT_EQ(encoded("abc"), "YWJj\r\n");
  EXPECT_EQ(encoded(""), "");
  for (int size : {2735, 2736, 2737, 5472, 6001}) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char(i * 13);
    const std::string whole = base64Encode(std::string_view(bytes.constData(), size_t(size)));
    EXPECT_EQ(encoded(bytes), QString::fromStdString(whole) + "\r\n") << size;
  }
}

}  // namespace
}  // namespace orq
