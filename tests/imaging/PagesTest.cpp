// Card and document pages: scanned pages converted as the card window's "&Grabar" and the
// document window's added pages do, checked with the office's image rules; multi-page
// documents with pages appended, inserted, removed and rotated.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include "imaging/checks/ImageRules.h"
#include "imaging/pages/CardImage.h"
#include "imaging/pages/TiffPages.h"
#include "imaging/scanner/Acquisition.h"
#include "tests/imaging/SaneTestScanner.h"
#include "tests/support/ScriptedPrompter.h"

namespace orq::imaging {
namespace {

using test::SaneTestScanner;
using test::ScriptedPrompter;
using test::TempFolder;

QString path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Scans one page into OUT.TIF at `dpi` over `widthMm` × `heightMm`.
void scan(const TempFolder& folder, int type, int dpi, int widthMm, int heightMm) {
  Scanner scanner(folder.path());
  AcquisitionRequest request;
  request.settings.TipoImagen = type;
  request.settings.DPI = dpi;
  request.settings.Derecha = widthMm;
  request.settings.Abajo = heightMm;
  ASSERT_EQ(scanner.acquire(request), 1);
}

TEST(CardPageTest, AGreyCardAt300DpiOver200By110PassesTheCardRules) {
  SaneTestScanner backend;
  TempFolder folder;
  scan(folder, kGray, 300, 200, 110);
  ASSERT_TRUE(convertCard(path(folder / "OUT.TIF"), path(folder / "huella1.TIF"), path(folder / "huella1.BMP"), 300));
  ScriptedPrompter prompter;
  EXPECT_TRUE(verificar_ficha(folder / "huella1.TIF", prompter));
  EXPECT_TRUE(prompter.shown.empty());
  const auto properties = readImageProperties(folder / "huella1.TIF");
  ASSERT_EQ(properties->pages.size(), 1u);
  EXPECT_EQ(properties->pages[0].compressionInfo, kJpegMediumCompressionMediumQuality);
  PixPtr bmp = readPage(path(folder / "huella1.BMP"));
  ASSERT_TRUE(bmp);
  EXPECT_EQ(pixDepth(*bmp), 8);
}

TEST(CardPageTest, AColourCardWithoutResolutionTakesTheScannersAndConvertsOverItself) {
  TempFolder folder;
  PixPtr colour(pixCreate(2400, 1500, 32));
  pixSetAllArbitrary(colour.get(), 0x80604000);
  pixWrite((folder / "carga.tif").c_str(), colour.get(), IFF_TIFF_LZW);
  ASSERT_TRUE(convertCard(path(folder / "carga.tif"), path(folder / "carga.tif"), {}, 300));
  ScriptedPrompter prompter;
  EXPECT_TRUE(verificar_ficha(folder / "carga.tif", prompter));
  EXPECT_FALSE(convertCard(path(folder / "missing.tif"), path(folder / "x.tif"), {}, 300));
}

TEST(DocumentPageTest, A4GreyAt300PassesAndLandscapeOr200DpiFailTheSizeRule) {
  SaneTestScanner backend;
  struct Case {
    int dpi, width, height;
    bool passes;
  } cases[] = {{300, 210, 297, true}, {300, 297, 210, false}, {200, 210, 297, false}};
  for (const Case& c : cases) {
    TempFolder folder;
    scan(folder, kGray, c.dpi, c.width, c.height);
    PixPtr page = readPage(path(folder / "OUT.TIF"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(insertTiffPage(path(folder / "doc.tif"), 0, *page, PageFormat::GrayJpeg));
    ScriptedPrompter prompter;
    EXPECT_EQ(verificar_documentacion(folder / "doc.tif", prompter), c.passes) << c.dpi << " " << c.width;
    if (!c.passes) {
      EXPECT_EQ(prompter.shown, (std::vector<std::string>{"Error: La imagen debe estar en tamaño A4 a 300 puntos por pulgada"}));
    }
  }
}

TEST(DocumentPageTest, AColourScanIsStoredBlackAndWhiteWithGroup4) {
  SaneTestScanner backend;
  TempFolder folder;
  scan(folder, kColor24, 300, 210, 297);
  PixPtr page = readPage(path(folder / "OUT.TIF"));
  ASSERT_TRUE(page);
  ASSERT_TRUE(insertTiffPage(path(folder / "doc.tif"), 0, *page, PageFormat::Group4));
  const auto properties = readImageProperties(folder / "doc.tif");
  ASSERT_EQ(properties->pages.size(), 1u);
  EXPECT_EQ(properties->pages[0].compression, CompressionType::Group4);
  EXPECT_EQ(properties->pages[0].pageType, PageType::BlackAndWhite);
  ScriptedPrompter prompter;
  EXPECT_TRUE(verificar_documentacion(folder / "doc.tif", prompter));
}

// A page told apart from the others by its width.
PixPtr markedPage(int width, int depth) {
  PixPtr page(pixCreate(width, 50, depth));
  pixSetResolution(page.get(), 300, 300);
  return page;
}

std::vector<int> widths(const QString& file) {
  std::vector<int> result;
  for (int i = 0; i < tiffPageCount(file); ++i) result.push_back(pixWidth(*readPage(file, i)));
  return result;
}

TEST(DocumentPagesTest, PagesAreAppendedInsertedRemovedAndRotatedInOrder) {
  TempFolder folder;
  const QString doc = path(folder / "doc.tif");
  ASSERT_TRUE(insertTiffPage(doc, 99, *markedPage(101, 8), PageFormat::GrayJpeg));
  ASSERT_TRUE(insertTiffPage(doc, 99, *markedPage(102, 1), PageFormat::Group4));
  ASSERT_TRUE(insertTiffPage(doc, 99, *markedPage(103, 8), PageFormat::GrayJpeg));
  EXPECT_EQ(widths(doc), (std::vector{101, 102, 103}));

  ASSERT_TRUE(removeTiffPage(doc, 1));
  EXPECT_EQ(widths(doc), (std::vector{101, 103}));

  ASSERT_TRUE(insertTiffPage(doc, 0, *markedPage(104, 1), PageFormat::Group4));
  ASSERT_TRUE(insertTiffPage(doc, 2, *markedPage(105, 8), PageFormat::GrayJpeg));
  EXPECT_EQ(widths(doc), (std::vector{104, 101, 105, 103}));

  ASSERT_TRUE(rotateTiffPage(doc, 3, 1));
  EXPECT_EQ(widths(doc), (std::vector{104, 101, 105, 50}));
  const auto properties = readImageProperties(folder / "doc.tif");
  ASSERT_EQ(properties->fileType, FileType::Tiff);
  // Each page keeps its own format through the rewrites.
  EXPECT_EQ(properties->pages[0].compression, CompressionType::Group4);
  EXPECT_EQ(properties->pages[1].compression, CompressionType::Jpeg);
  EXPECT_EQ(properties->pages[1].compressionInfo, kJpegMediumCompressionMediumQuality);
  EXPECT_EQ(properties->pages[3].xDpi, 300);
}

TEST(DocumentPagesTest, AFileThatIsNotATiffIsLeftAlone) {
  TempFolder folder;
  test::writeFile(folder / "doc.tif", "not a tiff");
  EXPECT_EQ(tiffPageCount(path(folder / "doc.tif")), 0);
  EXPECT_FALSE(removeTiffPage(path(folder / "doc.tif"), 0));
  EXPECT_FALSE(rotateTiffPage(path(folder / "doc.tif"), 0, 1));
  EXPECT_EQ(test::readFile(folder / "doc.tif"), "not a tiff");
}

}  // namespace
}  // namespace orq::imaging
