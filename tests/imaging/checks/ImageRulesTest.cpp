// The card and document rules over TIFF files made here, the JPEG quality judged from the
// files, damaged and foreign files, and `orqdb verificar`.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include "imaging/checks/ImageRules.h"
#include "imaging/checks/TiffDecoding.h"
#include "tests/imaging/checks/TiffFiles.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"

namespace orq::imaging {
namespace {

using test::TiffPage;

const char* const kCardResolution = "La resolución de la huella debe ser de 300 puntos por pulgada (DPI)";
const char* const kCardMedium = "La huella debe utilizar la compresión JPEG calidad media";
const char* const kCardTiff = "La huella debe guardarse en formato TIFF";
const char* const kDocSize = "La imagen debe estar en tamaño A4 a 300 puntos por pulgada";
const char* const kDocTiff = "La documentación debe guardarse en formato TIFF";

TiffPage with(TiffPage page, void (*change)(TiffPage&)) {
  change(page);
  return page;
}

class ImageRulesTest : public ::testing::Test {
 protected:
  // What the clerk sees for the file: "" when it passes.
  std::string card(const std::vector<TiffPage>& pages) { return shown(pages, verificar_ficha); }
  std::string document(const std::vector<TiffPage>& pages) { return shown(pages, verificar_documentacion); }

  std::string shown(const std::vector<TiffPage>& pages, bool (*rule)(const std::filesystem::path&, Prompter&)) {
    const auto file = folder / "scan.tif";
    test::writeTiff(file, pages);
    return shownFor(file, rule);
  }
  std::string shownFor(const std::filesystem::path& file, bool (*rule)(const std::filesystem::path&, Prompter&)) {
    test::ScriptedPrompter prompter;
    const bool passed = rule(file, prompter);
    EXPECT_EQ(passed, prompter.shown.empty()) << "a failure shows exactly one message";
    EXPECT_LE(prompter.shown.size(), 1u);
    if (prompter.shown.empty()) return "";
    EXPECT_EQ(prompter.shown[0].rfind("Error: ", 0), 0u) << prompter.shown[0];
    return prompter.shown[0].substr(7);
  }
  test::TempFolder folder;
};

TEST_F(ImageRulesTest, CardRulesShowTheLastFailingRule) {
  struct Case {
    const char* what;
    TiffPage page;
    std::string expected;
  };
  const Case cases[] = {
      {"card as the window saves it", test::cardPage(), ""},
      {"600 dpi", with(test::cardPage(), [](TiffPage& p) { p.dpi = 600; }), kCardResolution},
      {"1100 wide at 200 dpi", with(test::cardPage(), [](TiffPage& p) { p.width = 1100, p.dpi = 200; }), kCardResolution},
      {"1100 wide", with(test::cardPage(), [](TiffPage& p) { p.width = 1100; }),
       "La huella digitalizada debe tener por lo menos 15 cm. de ancho"},
      {"smallest card", with(test::cardPage(), [](TiffPage& p) { p.width = 1200, p.height = 600; }), ""},
      {"largest card", with(test::cardPage(), [](TiffPage& p) { p.width = 3000, p.height = 1800; }), ""},
      {"599 high", with(test::cardPage(), [](TiffPage& p) { p.height = 599; }),
       "La huella digitalizada debe tener por lo menos 5 cm. de alto"},
      {"1801 high", with(test::cardPage(), [](TiffPage& p) { p.height = 1801; }),
       "La huella digitalizada debe tener menos de 15 cm. de alto"},
      {"3001 wide", with(test::cardPage(), [](TiffPage& p) { p.width = 3001; }),
       "La huella digitalizada debe tener menos de 25 cm. de ancho"},
      {"300 dpi given per centimetre",
       with(test::cardPage(), [](TiffPage& p) { p.dpi = 300 / 2.54f, p.resolutionUnit = RESUNIT_CENTIMETER; }), ""},
      {"no resolution unit", with(test::cardPage(), [](TiffPage& p) { p.resolutionUnit = RESUNIT_NONE; }),
       kCardResolution},
      {"JPEG of low quality", with(test::cardPage(), [](TiffPage& p) { p.jpegQuality = 30; }), kCardMedium},
      {"JPEG of high quality", with(test::cardPage(), [](TiffPage& p) { p.jpegQuality = 95; }), kCardMedium},
      {"LZW", with(test::cardPage(), [](TiffPage& p) { p.compression = COMPRESSION_LZW; }),
       "La huella debe utilizar la compresión JPEG"},
      {"colour", with(test::cardPage(), [](TiffPage& p) { p.samples = 3, p.photometric = PHOTOMETRIC_RGB; }),
       "La huella debe digitalizarse en 256 tonos de gris"},
  };
  for (const Case& c : cases) EXPECT_EQ(card({c.page}), c.expected) << c.what;
}

TEST_F(ImageRulesTest, DocumentRulesAllowA4From75To125Percent) {
  struct Case {
    const char* what;
    std::vector<TiffPage> pages;
    std::string expected;
  };
  const auto size = [](uint32_t width, uint32_t height) {
    TiffPage page = test::a4Group4Page();
    page.width = width;
    page.height = height;
    return page;
  };
  const Case cases[] = {
      {"A4 portrait grey", {test::a4GreyPage()}, ""},
      {"A4 portrait Group 4", {test::a4Group4Page()}, ""},
      {"A4 landscape", {size(3508, 2480)}, kDocSize},
      {"A4 at 200 dpi", {size(1654, 2339)}, kDocSize},
      {"smallest page", {size(1860, 2631)}, ""},
      {"largest page", {size(3100, 4385)}, ""},
      {"one pixel narrow", {size(1859, 3508)}, kDocSize},
      {"one pixel high", {size(2480, 4386)}, kDocSize},
      {"resolution is not checked", {with(test::a4Group4Page(), [](TiffPage& p) { p.dpi = 72; })}, ""},
      {"LZW", {with(test::a4Group4Page(), [](TiffPage& p) { p.compression = COMPRESSION_LZW; })},
       "La documentación debe utilizar la compresión Group4(2D - FAX) o JPEG"},
      {"colour JPEG", {with(test::a4GreyPage(), [](TiffPage& p) { p.samples = 3, p.photometric = PHOTOMETRIC_RGB; })},
       "La documentación debe digitalizarse en blanco y negro o escala de grises"},
      {"three good pages", {test::a4GreyPage(), test::a4Group4Page(), test::a4GreyPage()}, ""},
      {"a landscape second page", {test::a4Group4Page(), size(3508, 2480)}, kDocSize},
  };
  for (const Case& c : cases) EXPECT_EQ(document(c.pages), c.expected) << c.what;
}

TEST_F(ImageRulesTest, JpegQualityIsReadFromTheFile) {
  for (const int quality : {30, 49, 50, 75, 85, 86, 95}) {
    const auto file = folder / "q.tif";
    TiffPage page = test::cardPage();
    page.height = 64;
    page.jpegQuality = quality;
    test::writeTiff(file, {page});
    const auto image = readImageProperties(file);
    ASSERT_TRUE(image && image->pages.size() == 1) << quality;
    EXPECT_EQ(image->pages[0].compressionInfo == kJpegMediumCompressionMediumQuality,
              quality >= kMediumJpegQualityLowest && quality <= kMediumJpegQualityHighest)
        << quality;
  }
  // A whole JPEG stream from another encoder, with its tables inside the data.
  const auto jpeg = folder / "foto.jpg";
  QImage grey(64, 64, QImage::Format_Grayscale8);
  grey.fill(128);
  for (const int quality : {20, 60, 90}) {
    ASSERT_TRUE(grey.save(QString::fromStdString(jpeg.string()), "JPEG", quality));
    const auto table = luminanceTable(test::readFile(jpeg));
    ASSERT_TRUE(table) << quality;
    EXPECT_NEAR(estimateJpegQuality(*table), quality, 1);
  }
  EXPECT_FALSE(luminanceTable(""));
  EXPECT_FALSE(luminanceTable(std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7)));  // table cut short
}

TEST_F(ImageRulesTest, MissingForeignAndDamagedFilesNeverPass) {
  {
    test::ScriptedPrompter prompter;
    EXPECT_FALSE(verificar_ficha(folder / "no_existe.tif", prompter));
    EXPECT_FALSE(verificar_documentacion(folder / "no_existe.tif", prompter));
    EXPECT_TRUE(prompter.shown.empty());
  }
  const auto png = folder / "scan.tif";
  QImage grey(2400, 1500, QImage::Format_Grayscale8);
  grey.fill(200);
  ASSERT_TRUE(grey.save(QString::fromStdString(png.string()), "PNG"));
  EXPECT_EQ(shownFor(png, verificar_ficha), kCardTiff);
  EXPECT_EQ(shownFor(png, verificar_documentacion), kDocTiff);

  // A card cut short: libtiff writes the page's layout after its data, so the layout is gone.
  const auto cut = folder / "cut.tif";
  test::writeTiff(cut, {test::cardPage()});
  const std::string whole = test::readFile(cut);
  for (const size_t keep : {size_t(0), size_t(3), size_t(8), whole.size() / 2}) {
    test::writeFile(cut, whole.substr(0, keep));
    EXPECT_EQ(shownFor(cut, verificar_ficha), kCardTiff) << keep;
  }
  // Only the end of its JPEG tables lost: the layout reads, the quality cannot be judged.
  test::writeFile(cut, whole.substr(0, whole.size() - 1));
  EXPECT_EQ(shownFor(cut, verificar_ficha), kCardMedium);
  std::filesystem::create_directory(folder / "carpeta.tif");
  EXPECT_EQ(shownFor(folder / "carpeta.tif", verificar_ficha), kCardTiff);
}

// An uncompressed grey card of 1200 × 600 with its layout before its data, as some scanners
// write it; cut, it loses part of its pixels but keeps the layout.
std::string layoutFirstTiff() { return test::layoutFirstTiff(1200, 600, 1200 * 600); }

TEST_F(ImageRulesTest, APageWhoseDataIsCutShortIsNoTiff) {
  const auto file = folder / "scan.tif";
  const std::string whole = layoutFirstTiff();
  test::writeFile(file, whole);
  EXPECT_EQ(shownFor(file, verificar_ficha), "La huella debe utilizar la compresión JPEG");
  test::writeFile(file, whole.substr(0, whole.size() - 1000));
  EXPECT_EQ(shownFor(file, verificar_ficha), kCardTiff);
}

TEST_F(ImageRulesTest, AnImageDecodesOnlyWhenEveryPageDoesWithinTheSizeOfAScannedPage) {
  const auto file = folder / "resp.tif";
  test::writeTiff(file, {test::a4GreyPage(), test::a4Group4Page()});
  const std::string twoPages = test::readFile(file);
  const std::pair<std::string, QString> cases[] = {
      {twoPages, ""},
      {layoutFirstTiff(), ""},
      {test::layoutFirstTiff(65000, 65000, 48), "la página 1 dice medir 65000 × 65000 puntos, más que cualquier página escaneada"},
      {test::layoutFirstTiff(kWidestPageSide + 1, 10, (kWidestPageSide + 1) * 10),
       "la página 1 dice medir 20001 × 10 puntos, más que cualquier página escaneada"},
      {test::layoutFirstTiff(8000, 8000, 8000), "la página 1 dice medir 8000 × 8000 puntos, más que cualquier página escaneada"},
      {layoutFirstTiff().substr(0, 1200 * 600 / 2), "los datos de la página 1 están dañados o incompletos"},
      // libtiff writes each page's layout after its data: the second page's layout is lost.
      {twoPages.substr(0, twoPages.size() - 20), "la página 2 está dañada"},
      {"II*\0 not a tiff at all", "no es un archivo TIFF que se pueda leer"},
  };
  ASSERT_EQ(test::layoutFirstTiff(65000, 65000, 48).size(), 222u);
  for (const auto& [bytes, failure] : cases) {
    test::writeFile(file, bytes);
    EXPECT_EQ(TiffDecodingFailure(file), failure) << bytes.size();
  }
}

struct ToolRun {
  int exitCode;
  std::string out;  // standard output only
};

ToolRun verificar(const QString& rule, const std::string& file) {
  QProcess orqdb;
  orqdb.start(ORQDB_PATH, {"verificar", rule, QString::fromStdString(file)});
  orqdb.waitForFinished();
  return {orqdb.exitCode(), orqdb.readAllStandardOutput().toStdString()};
}

TEST_F(ImageRulesTest, OrqdbVerificarPrintsWhatTheClerkWouldSee) {
  const auto card = (folder / "ficha.tif").string();
  const auto doc = (folder / "docu.tif").string();
  test::writeTiff(card, {test::cardPage()});
  test::writeTiff(doc, {test::a4Group4Page()});
  EXPECT_EQ(verificar("ficha", card).exitCode, 0);
  EXPECT_EQ(verificar("ficha", card).out, "");
  EXPECT_EQ(verificar("documentacion", doc).exitCode, 0);
  const ToolRun wrong = verificar("ficha", doc);
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.out, "La huella debe digitalizarse en 256 tonos de gris\n");
  const ToolRun missing = verificar("documentacion", (folder / "no.tif").string());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(verificar("huella", card).exitCode, 2);
}

}  // namespace
}  // namespace orq::imaging
