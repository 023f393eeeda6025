// The scanner layer against the SANE test backend: settings files, the acquisition's
// OUT.BMP/OUT.TIF at the depth of each image type, rotation and deskew, and the SANE
// options the settings reach.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <fstream>

#include "imaging/scanner/Acquisition.h"
#include "imaging/scanner/PageSteps.h"
#include "tests/imaging/SaneTestScanner.h"

namespace orq::imaging {
namespace {

using test::SaneTestScanner;
using test::TempFolder;

// Builds the QString that readPage takes from the path's narrow string form.
QString path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// With no settings file in the folder, LoadSettings gives the defaults. With no check box, UIMode
// 2 maps to interface flags 0, matching the table in InterfaceFlagsAndSavedDepths.
TEST(ScannerSettingsTest, MissingFileGivesTheDefaults) {
  TempFolder folder;
  const ScannerSettings s = LoadSettings(folder / "Huella.INI");
  EXPECT_EQ(s.DPI, 300);
  EXPECT_EQ(kImageTypes[s.TipoImagen], "GRAY");
  EXPECT_EQ(s.UIMode, 2);
  EXPECT_EQ(interfaceFlags(s.UIMode, false), 0);
  // The default area runs from 0,0 to 210,110. The acquisition tests read these as millimetres:
  // 210 mm at 150 dpi is 1240 pixels.
  EXPECT_EQ((std::array{s.Izquierda, s.Arriba, s.Derecha, s.Abajo}), (std::array{0, 0, 210, 110}));
}

TEST(ScannerSettingsTest, SavedSettingsComeBackAndStrayValuesAreBroughtIntoRange) {
  TempFolder folder;
  ScannerSettings s;
  s.DPI = 200;
  s.Abajo = 297;
  s.Brillo = -250;
  s.TipoImagen = kBW;
  s.RotarGrados = 90;
  SaveSettings(folder / "Docu.INI", s);
  // The file was saved as "Docu.INI" and is read back as "docu.ini", so the name must be matched
  // whatever its case.
  const ScannerSettings back = LoadSettings(folder / "docu.ini");  // any spelling of the name
  EXPECT_EQ(back.DPI, 200);
  EXPECT_EQ(back.Abajo, 297);
  EXPECT_EQ(back.Brillo, -250);
  EXPECT_EQ(back.TipoImagen, kBW);
  EXPECT_EQ(back.RotarGrados, 90);

  // A hand-written file with a resolution past the range, an image type index past the range and a
  // contrast that is not a number. The expectations bring DPI 9000 down to 500 and type 7 down to
  // 3, and turn the contrast into 0.
  std::ofstream(folder / "ImageLib.INI") << "[Config]\nDPI=9000\nTipoImagen=7\nContraste=abc\n";
  const ScannerSettings stray = LoadSettings(folder / "ImageLib.INI");
  EXPECT_EQ(stray.DPI, 500);
  EXPECT_EQ(stray.TipoImagen, 3);
  EXPECT_EQ(stray.Contraste, 0);
}

TEST(ScannerSettingsTest, InterfaceFlagsAndSavedDepths) {
  // Expected interfaceFlags for modes 0 to 4 when the capture window's check box is off.
  const int flags[] = {0, 2, 0, 3, 1};
  for (int mode = 0; mode < 5; ++mode) EXPECT_EQ(interfaceFlags(mode, false), flags[mode]) << mode;
  EXPECT_EQ(interfaceFlags(0, true), 2);  // "Ninguno" with the capture window's check box
  EXPECT_EQ(interfaceFlags(4, true), 3);
  // savedDepth(type, second argument). Black and white gives 1, and grey and 8-bit colour give 8.
  // For 24-bit colour, 16 still gives 24, while 8 and 4 are kept as given.
  EXPECT_EQ(savedDepth(kBW, 24), 1);
  EXPECT_EQ(savedDepth(kGray, 24), 8);
  EXPECT_EQ(savedDepth(kColor8, 24), 8);
  EXPECT_EQ(savedDepth(kColor24, 16), 24);
  EXPECT_EQ(savedDepth(kColor24, 8), 8);
  EXPECT_EQ(savedDepth(kColor24, 4), 4);
}

// A page read back from disk: its size in pixels, bits per pixel and resolution. All four are zero
// when readPage fails.
struct Acquired {
  int width, height, depth, dpi;
};

Acquired acquired(const std::filesystem::path& folder, const char* name) {
  PixPtr page = readPage(path(folder / name));
  if (!page) return {0, 0, 0, 0};
  return {pixWidth(*page), pixHeight(*page), pixDepth(*page), pixDpi(*page)};
}

// For every image type, the test plants a stale TEMP.TIF, acquires at 150 dpi, and expects
// TEMP.TIF gone and both OUT files at the type's depth.
TEST(AcquisitionTest, EachImageTypeLeavesItsPageInOutFilesAndTempTifGoes) {
  SaneTestScanner backend;
  TempFolder folder;
  struct Case {
    int type;
    int depth;
  } cases[] = {{kGray, 8}, {kBW, 1}, {kColor24, 32}, {kColor8, 8}};
  for (const Case& c : cases) {
    // This is recreated on each pass, so each acquire has to remove it on its own.
    std::ofstream(folder / "TEMP.TIF") << "old";
    Scanner scanner(folder.path());
    AcquisitionRequest request;
    request.settings.TipoImagen = c.type;
    request.settings.DPI = 150;
    // acquire returns 1 for a page taken. The device-dialog test shows 0 for a cancel.
    ASSERT_EQ(scanner.acquire(request), 1) << c.type;
    EXPECT_FALSE(std::filesystem::exists(folder / "TEMP.TIF"));
    for (const char* file : {"OUT.BMP", "OUT.TIF"}) {
      const Acquired page = acquired(folder.path(), file);
      // 210 / 25.4 × 150 ≈ 1240.2; 110 / 25.4 × 150 ≈ 649.6.
      EXPECT_NEAR(page.width, 1240, 2) << file << c.type;  // 210 mm at 150 dpi
      EXPECT_NEAR(page.height, 650, 2) << file << c.type;  // 110 mm
      // A 24-bit reading counts as 32, so a colour page passes whether it comes back as 24 or 32
      // bits.
      EXPECT_EQ(page.depth == 24 ? 32 : page.depth, c.depth) << file << c.type;
      EXPECT_EQ(page.dpi, 150) << file << c.type;
    }
  }
}

// The test backend's page is straight, so deskew reports 0.00. The 90° turn swaps the sides: 110
// mm at 100 dpi ≈ 433 pixels wide, and 210 mm ≈ 827 high.
TEST(AcquisitionTest, FixedRotationTurnsThePageAndDeskewOfAStraightPageReportsZero) {
  SaneTestScanner backend;
  TempFolder folder;
  Scanner scanner(folder.path());
  AcquisitionRequest request;
  request.settings.DPI = 100;
  request.settings.RotarGrados = 90;
  request.deskew = true;
  QStringList status;
  // The first callback collects status texts. The second is the device-dialog hook, left empty
  // here.
  ASSERT_EQ(scanner.acquire(request, {[&](const QString& text) { status << text; }, {}}), 1);
  EXPECT_EQ(status.join("|").toStdString(), "DESKEWING|Skew value (in degree) is     0.00");
  const Acquired page = acquired(folder.path(), "OUT.TIF");
  EXPECT_NEAR(page.width, 433, 2);  // 110 mm at 100 dpi, turned
  EXPECT_NEAR(page.height, 827, 2);
}

// pixCreate starts the 8-bit image at 0, which is black. A 30° turn needs 200·cos30 + 100·sin30 ≈
// 223.2 by 200·sin30 + 100·cos30 ≈ 186.6. The corners the turn exposes must be white (255), the
// centre stays black, and the resolution is carried over.
TEST(AcquisitionTest, ArbitraryRotationBringsInWhiteAndKeepsTheWholePage) {
  PixPtr black(pixCreate(200, 100, 8));
  pixSetResolution(black.get(), 300, 300);
  PixPtr turned = rotatePage(*black, 30);
  ASSERT_TRUE(turned);
  EXPECT_GE(pixWidth(*turned), 222);  // 200·cos30 + 100·sin30
  EXPECT_GE(pixHeight(*turned), 186);
  l_uint32 corner = 0, centre = 0;
  pixGetPixel(turned.get(), 0, 0, &corner);
  pixGetPixel(turned.get(), pixWidth(*turned) / 2, pixHeight(*turned) / 2, &centre);
  EXPECT_EQ(corner, 255u);
  EXPECT_EQ(centre, 0u);
  EXPECT_EQ(pixDpi(*turned), 300);
}

// Choosing the second device by name must make SaneDevice open that one. The aggregate fills
// ScannerSettings in member order, and the option values below show where each number lands: 250
// as resolution, 10 and 190 as x edges, 20 and 120 as y edges.
TEST(AcquisitionTest, SettingsReachTheDevicesOptionsAndTheChoiceOfDevice) {
  SaneTestScanner backend;
  TempFolder folder;
  Scanner scanner(folder.path());
  ASSERT_EQ(scanner.session().devices().size(), 2u);
  scanner.Device = scanner.session().devices()[1].name;
  SaneDevice device(scanner.session(), scanner.deviceName());
  AcquisitionRequest request;
  request.settings = {250, 10, 190, 20, 120, 0, 0, kBW, 4, 0};
  applySettings(device, request);
  std::map<QString, QString> values;
  for (const SaneOption& o : device.options()) values[o.name] = o.value;
  EXPECT_EQ(values["mode"], "Gray");  // the test device has no line-art mode: grey at one bit
  EXPECT_EQ(values["depth"], "1");
  EXPECT_EQ(values["source"], "Automatic Document Feeder");
  EXPECT_EQ(values["resolution"], "250");
  EXPECT_EQ(values["tl-x"], "10");
  EXPECT_EQ(values["tl-y"], "20");
  EXPECT_EQ(values["br-x"], "190");
  EXPECT_EQ(values["br-y"], "120");
}

// With showScannerUI set, the hook runs once, and its false cancels: acquire returns 0 and writes
// no OUT.TIF. Once the flag is cleared, the hook is not called again.
TEST(AcquisitionTest, TheDeviceDialogRunsWhenAskedAndCanCancel) {
  SaneTestScanner backend;
  TempFolder folder;
  Scanner scanner(folder.path());
  AcquisitionRequest request;
  request.settings.DPI = 100;
  request.showScannerUI = true;
  int shown = 0;
  // The comma expression counts the call, then returns false.
  EXPECT_EQ(scanner.acquire(request, {{}, [&](SaneDevice&) { return ++shown, false; }}), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "OUT.TIF"));
  request.showScannerUI = false;
  EXPECT_EQ(scanner.acquire(request, {{}, [&](SaneDevice&) { return ++shown, false; }}), 1);
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace orq::imaging

namespace orq::imaging {
namespace {

// After a 3° turn of the acquired page, measureSkew reports about +3, with the same sign as
// rotatePage's angle. Turning by the negative of the measured value straightens the page to within
// 0.2°.
TEST(AcquisitionTest, DeskewMeasuresATurnedPageAndStraightensIt) {
  SaneTestScanner backend;
  TempFolder folder;
  Scanner scanner(folder.path());
  AcquisitionRequest request;
  ASSERT_EQ(scanner.acquire(request), 1);
  PixPtr page = readPage(QString::fromStdString((folder / "OUT.TIF").string()));
  PixPtr turned = rotatePage(*page, 3);
  EXPECT_NEAR(measureSkew(*turned), 3.0, 0.2);
  PixPtr straight = rotatePage(*turned, -measureSkew(*turned));
  EXPECT_NEAR(measureSkew(*straight), 0.0, 0.2);
}

}  // namespace
}  // namespace orq::imaging
