// The live-scan device layer: images through libfprint's real virtual image reader (capture
// only while the capture-enabled flag is set, retries, a throwing handler, ten in a row,
// stopping with a capture pending, a reader unplugged and plugged in again, a reader another
// program holds), the image callback itself (resolution from ScannerConfig.CFG, images it
// must drop, missing handlers), the too-hot notice, and what fingerpress refuses or reads.
#include <fprint.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "imaging/fingers/BitmapUtil.h"
#include "imaging/livescan/FingerScan.h"
#include "imaging/livescan/LibfprintReaders.h"
#include "imaging/livescan/ReaderNotices.h"
#include "tests/imaging/FingerFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualReader.h"

namespace orq::imaging {
namespace {

using fingerpress::FingerImage;

// What reached AfterScan, and what the readers said.
struct Received {
  std::vector<QImage> images;
  QStringList notices;
};

void attach(TFingerScan& scan, Received& received) {
  scan.BeforeScan = [] {
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    return std::unique_ptr<QIODevice>(std::move(stream));
  };
  scan.AfterScan = [&received](std::unique_ptr<QIODevice> stream) {
    QImage image;
    image.loadFromData(stream->readAll(), "BMP");
    received.images.push_back(image);
  };
  QObject::connect(&scan, &TFingerScan::AvisoLector, [&received](const QString& text) { received.notices << text; });
}

FingerImage fixturePrint() {
  const auto& pixels = test::referenceFinger().original;
  return {test::ReferenceFinger::kSide, test::ReferenceFinger::kSide, pixels};
}

std::vector<uint8_t> greyOf(const QImage& image) { return greyPixels(image); }

// A run of the layer in a folder of its own (for ScannerConfig.CFG), flag restored after.
class LiveScanRun : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder_.path().string())));
  }
  void TearDown() override {
    run_.reset();
    TFingerScan::HabilitarCaptura(false);
    QDir::setCurrent(previous_);
  }
  TFingerScan& start() {
    run_ = std::make_unique<FingerScanRun>();
    TFingerScan* scan = TFingerScan::instance();
    EXPECT_NE(scan, nullptr);
    attach(*scan, received_);
    return *scan;
  }

  test::TempFolder folder_;
  QString previous_;
  std::unique_ptr<FingerScanRun> run_;
  Received received_;
};

// With the flag clear no reader captures (a reader waiting for a finger heats up, and
// libfprint stops it after a few minutes of that): a finger put on it waits unread. Setting
// the flag starts the capture, which takes it; clearing it cancels the capture again.
TEST_F(LiveScanRun, ReadersCaptureOnlyWhileCaptureIsEnabledAndPrintsArriveAsSent) {
  TFingerScan& scan = start();
  const FingerImage print = fixturePrint();
  ASSERT_TRUE(test::spinUntil([] { return QFileInfo(test::virtualReaderSocket()).exists(); }));
  ASSERT_TRUE(test::spinUntil([&] {
    const auto readers = scan.Lectores();
    return readers.size() == 1 && readers[0].estado == "Listo";
  })) << (scan.Lectores().empty() ? "no reader" : scan.Lectores()[0].estado.toStdString());
  EXPECT_EQ(scan.LectoresCapturando(), 0);
  auto pressed = fingerpress::pressFingerInBackground(test::virtualReaderSocket(), print);
  test::spinUntil([] { return false; }, 300);
  EXPECT_NE(pressed.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "taken with nobody capturing";

  TFingerScan::HabilitarCaptura(true);
  EXPECT_EQ(scan.LectoresCapturando(), 1);
  EXPECT_EQ(scan.Lectores()[0].estado, "Esperando un dedo");
  ASSERT_TRUE(test::spinUntil([&] { return pressed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(pressed.get(), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !received_.images.empty(); }));
  ASSERT_EQ(received_.images.size(), 1u);
  const QImage& image = received_.images.front();
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(image.size(), QSize(print.width, print.height));
  EXPECT_EQ(greyOf(image), print.pixels);
  EXPECT_EQ(scan.Resolucion, 500);
  EXPECT_TRUE(scan.ScannerId.startsWith("virtual_image")) << scan.ScannerId.toStdString();

  TFingerScan::HabilitarCaptura(false);
  ASSERT_TRUE(test::spinUntil([&] { return scan.LectoresCapturando() == 0; }));
  EXPECT_EQ(scan.Lectores()[0].estado, "Listo");
  EXPECT_TRUE(received_.notices.isEmpty()) << received_.notices.join("; ").toStdString();
}

TEST_F(LiveScanRun, TenFingersInARowArriveOneByOneInOrder) {
  start();
  TFingerScan::HabilitarCaptura(true);
  std::vector<FingerImage> sent;
  for (int n = 0; n < 10; ++n) {
    sent.push_back(fingerpress::syntheticFinger(n));
    ASSERT_EQ(test::pressFinger(sent.back()), QString()) << "finger " << n + 1;
  }
  ASSERT_TRUE(test::spinUntil([&] { return received_.images.size() + received_.notices.size() >= 10; }));
  ASSERT_EQ(received_.notices, QStringList());
  ASSERT_EQ(received_.images.size(), 10u);
  for (size_t n = 0; n < sent.size(); ++n) EXPECT_EQ(greyOf(received_.images[n]), sent[n].pixels) << "finger " << n + 1;
}

TEST_F(LiveScanRun, BlankImageIsReportedInSpanishAndCapturingGoesOn) {
  start();
  TFingerScan::HabilitarCaptura(true);
  ASSERT_EQ(test::pressFinger(FingerImage{400, 400, std::vector<uint8_t>(400 * 400, 0xF0)}), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !received_.notices.empty(); }));
  EXPECT_TRUE(received_.images.empty());
  EXPECT_TRUE(received_.notices.front().contains("apoye el dedo")) << received_.notices.front().toStdString();
  ASSERT_EQ(test::pressFinger(fixturePrint()), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !received_.images.empty(); }));
}

TEST_F(LiveScanRun, HandlerThatThrowsIsReportedAndCapturingGoesOn) {
  TFingerScan& scan = start();
  TFingerScan::HabilitarCaptura(true);
  auto keep = scan.AfterScan;
  scan.AfterScan = [&](std::unique_ptr<QIODevice>) {
    scan.AfterScan = keep;
    throw std::runtime_error("No se pudo guardar la huella");
  };
  ASSERT_EQ(test::pressFinger(fixturePrint()), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !received_.notices.empty(); }));
  EXPECT_EQ(received_.notices, QStringList{"No se pudo guardar la huella"});
  ASSERT_EQ(test::pressFinger(fingerpress::syntheticFinger(3)), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !received_.images.empty(); }));
}

TEST_F(LiveScanRun, ConfiguredResolutionOfTheReaderHalvesItsImages) {
  // The reader's identity is learnt from a first image, then written to the configuration.
  start();
  TFingerScan::HabilitarCaptura(true);
  ASSERT_EQ(test::pressFinger(fixturePrint()), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !received_.images.empty(); }));
  const QString readerId = TFingerScan::instance()->ScannerId;
  run_.reset();
  received_ = {};
  test::writeFile(folder_ / "ScannerConfig.CFG", "otro:1=700\r\n" + readerId.toStdString() + "=1000\r\n");
  TFingerScan& scan = start();
  EXPECT_EQ(scan.ConfigEscaneres, (QStringList{"otro:1=700", readerId + "=1000"}));
  TFingerScan::HabilitarCaptura(true);
  ASSERT_EQ(test::pressFinger(fixturePrint()), QString());
  ASSERT_TRUE(test::spinUntil([&] { return !received_.images.empty(); }));
  EXPECT_EQ(scan.Resolucion, 1000);
  EXPECT_EQ(received_.images.front().height(), 250);
}

TEST_F(LiveScanRun, StopsCleanlyWhileOpeningAndWithACapturePending) {
  start();
  run_.reset();  // the reader is still being opened
  EXPECT_EQ(TFingerScan::instance(), nullptr);
  start();
  ASSERT_TRUE(test::spinUntil([] { return QFileInfo(test::virtualReaderSocket()).exists(); }));
  test::spinUntil([] { return false; }, 500);  // opened, a capture pending
  run_.reset();
  EXPECT_EQ(TFingerScan::instance(), nullptr);
  // Nothing reads the socket any more: a press finds no reader or is never taken.
  EXPECT_NE(fingerpress::pressFinger(test::virtualReaderSocket(), fixturePrint(), 1000), QString());
}

// A reader unplugged and plugged in again (libfprint's context announcing it, as it does for a
// USB reader; its virtual reader never comes or goes by itself) is closed, then opened and
// used again, and each change is told.
TEST(LibfprintReadersRun, AReaderUnpluggedAndPluggedInAgainIsToldAndUsedAgain) {
  int images = 0;
  QStringList notices;
  int changes = 0;
  LibfprintReaders readers([&](const QString&, int, int, const uint8_t*, int) { ++images; },
                           [&](const QString& text) { notices << text; });
  readers.setOnChange([&] { ++changes; });
  readers.setCapturing(true);
  ASSERT_TRUE(test::spinUntil([&] { return readers.capturing() == 1; }));
  ASSERT_EQ(readers.readers().size(), 1u);
  const QString name = readers.readers()[0].name;
  GPtrArray* devices = fp_context_get_devices(readers.context());
  ASSERT_EQ(devices->len, 1u);
  auto* device = FP_DEVICE(g_object_ref(g_ptr_array_index(devices, 0)));

  changes = 0;
  g_signal_emit_by_name(readers.context(), "device-removed", device);
  EXPECT_EQ(notices.join('|').toStdString(), ("Lector de huellas desconectado: " + name).toStdString());
  ASSERT_TRUE(test::spinUntil([&] { return readers.readers().empty() && !fp_device_is_open(device); }));
  EXPECT_EQ(readers.capturing(), 0);
  EXPECT_GT(changes, 0);

  g_signal_emit_by_name(readers.context(), "device-added", device);
  EXPECT_EQ(notices.last().toStdString(), ("Lector de huellas conectado: " + name).toStdString());
  ASSERT_TRUE(test::spinUntil([&] { return readers.capturing() == 1; }));
  ASSERT_EQ(test::pressFinger(fixturePrint()), QString());
  ASSERT_TRUE(test::spinUntil([&] { return images == 1; }));
  g_object_unref(device);
}

// A reader another program holds (Tactora started while Vadelo runs) is left alone: the
// second program says so and the first one goes on capturing from it. Once the first program
// has ended, the second takes the reader the next time it wants prints.
TEST(LibfprintReadersRun, AReaderAnotherProgramHoldsIsLeftAloneUntilItIsFree) {
  int firstImages = 0, secondImages = 0;
  auto first = std::make_unique<LibfprintReaders>([&](const QString&, int, int, const uint8_t*, int) { ++firstImages; },
                                                  LibfprintReaders::NoticeHandler{});
  first->setCapturing(true);
  ASSERT_TRUE(test::spinUntil([&] { return first->capturing() == 1; }));
  QStringList notices;
  LibfprintReaders second([&](const QString&, int, int, const uint8_t*, int) { ++secondImages; },
                          [&](const QString& text) { notices << text; });
  second.setCapturing(true);
  ASSERT_EQ(second.readers().size(), 1u);
  EXPECT_EQ(second.readers()[0].estado.toStdString(), "En uso por otro programa");
  EXPECT_TRUE(second.readers()[0].heldElsewhere);
  EXPECT_EQ(second.capturing(), 0);
  EXPECT_EQ(notices.join('|').toStdString(),
            ("El lector de huellas " + second.readers()[0].name + " está en uso por otro programa: se deja libre").toStdString());
  ASSERT_EQ(test::pressFinger(fixturePrint()), QString());
  ASSERT_TRUE(test::spinUntil([&] { return firstImages == 1; }));

  first.reset();
  second.setCapturing(true);
  ASSERT_TRUE(test::spinUntil([&] { return second.capturing() == 1; }));
  EXPECT_FALSE(second.readers()[0].heldElsewhere);
  ASSERT_EQ(test::pressFinger(fixturePrint()), QString());
  ASSERT_TRUE(test::spinUntil([&] { return secondImages == 1; }));
  EXPECT_EQ(firstImages, 1);
}

// What the clerk reads when a reader is too hot: the time it will be ready, to the minute
// and rounded up, and about how long that is.
TEST(ReaderNotices, ATooHotReaderSaysWhenItWillBeReady) {
  const QDateTime now(QDate(2026, 3, 9), QTime(10, 38, 30));
  const struct {
    qint64 seconds;
    const char* text;
  } cases[] = {
      {kSegundosEnfriamiento, "estará listo a las 10:42 (en 4 minutos aproximadamente)"},
      {30, "estará listo a las 10:39 (en 1 minuto aproximadamente)"},
      {90, "estará listo a las 10:40 (en 2 minutos aproximadamente)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(textoLectorCaliente(now.addSecs(c.seconds), now),
              QString("El lector de huellas se calentó y se detuvo para enfriarse: ") + c.text)
        << c.seconds;
  EXPECT_EQ(kSegundosEnfriamiento, int(std::lround(540 * std::log((1 - 1 / (std::exp(1.0) + 1)) / 0.5))));
}

// The image callback on its own.
class ScanForTest : public TFingerScan {
 public:
  explicit ScanForTest(const QString& configFile) : TFingerScan(configFile) {}
};

struct ResolutionCase {
  const char* config;  // ScannerConfig.CFG
  int readerDpi;
  int expectedDpi;
};

class ImageCallbackResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ImageCallbackResolution, ComesFromTheConfigurationOrTheReader) {
  test::TempFolder folder;
  test::writeFile(folder / "ScannerConfig.CFG", GetParam().config);
  ScanForTest scan(QString::fromStdString((folder / "ScannerConfig.CFG").string()));
  Received received;
  attach(scan, received);
  TFingerScan::HabilitarCaptura(true);
  const FingerImage print = fixturePrint();
  scan.ImagenRecibida("lector:7", print.width, print.height, print.pixels.data(), GetParam().readerDpi);
  TFingerScan::HabilitarCaptura(false);
  EXPECT_EQ(scan.Resolucion, GetParam().expectedDpi);
  ASSERT_EQ(received.images.size(), 1u);
  EXPECT_EQ(received.images.front().height(), print.height * 500 / GetParam().expectedDpi);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageCallbackResolution,
                         ::testing::Values(ResolutionCase{"lector:7=1000\n", 500, 1000},
                                           ResolutionCase{"LECTOR:7=1000\r\nlector:7=250\r\n", 500, 1000},
                                           ResolutionCase{"lector:7=mil\n", 1000, 1000},
                                           ResolutionCase{"lector:7=0\n", 250, 250},
                                           ResolutionCase{"otro=1000\n", 0, 500},
                                           ResolutionCase{"", 250, 250}));

TEST(ImageCallback, DropsImagesItCannotUseAndReportsMissingHandlers) {
  test::TempFolder folder;
  test::writeFile(folder / "ScannerConfig.CFG", "descuidado=1\n");
  ScanForTest scan(QString::fromStdString((folder / "ScannerConfig.CFG").string()));
  Received received;
  attach(scan, received);
  int streamsHandedOut = 0;
  auto handOut = scan.BeforeScan;
  scan.BeforeScan = [&] {
    ++streamsHandedOut;
    return handOut();
  };
  const FingerImage print = fixturePrint();
  const uint8_t pixel = 0x80;
  TFingerScan::HabilitarCaptura(true);
  scan.ImagenRecibida("lector", 0, 1, &pixel, 500);
  scan.ImagenRecibida("lector", 1, -1, &pixel, 500);
  EXPECT_TRUE(received.notices.isEmpty());
  // 500 ppi from a reader said to have 1 would be 250 000 pixels a side.
  scan.ImagenRecibida("descuidado", print.width, print.height, print.pixels.data(), 500);
  EXPECT_EQ(streamsHandedOut, 0);
  ASSERT_EQ(received.notices.size(), 1);
  EXPECT_EQ(received.notices.takeFirst(), "La resolución del lector descuidado (1 ppp) no es válida");

  scan.AfterScan = nullptr;
  scan.ImagenRecibida("lector", 1, 1, &pixel, 500);
  scan.BeforeScan = nullptr;
  scan.ImagenRecibida("lector", 1, 1, &pixel, 500);
  TFingerScan::HabilitarCaptura(false);
  EXPECT_EQ(received.notices, (QStringList{"AfterScan not Attached", "BeforeScan not Attached"}));
  EXPECT_TRUE(received.images.empty());
}

// What fingerpress refuses before the reader sees anything, and the files it reads.
TEST(FingerPress, RefusesImagesTheReaderCannotTakeAndMissingReaders) {
  test::TempFolder folder;
  const QString noReader = QString::fromStdString((folder / "nadie.sock").string());
  const struct {
    FingerImage image;
    const char* reason;
  } cases[] = {{FingerImage{0, 10, {}}, "1 to 5000 a side"},
               {FingerImage{5001, 1, std::vector<uint8_t>(5001)}, "1 to 5000 a side"},
               {FingerImage{3, 3, std::vector<uint8_t>(8)}, "not width x height"},
               {fingerpress::syntheticFinger(0), "no reader listens at"}};
  for (const auto& c : cases)
    EXPECT_TRUE(fingerpress::pressFinger(noReader, c.image, 1000).contains(c.reason)) << c.reason;
}

TEST(FingerPress, ReadsSquareRawFilesAndPicturesAsGrey) {
  test::TempFolder folder;
  const auto path = [&](const char* name) { return QString::fromStdString((folder / name).string()); };
  QString error;
  const auto raw = fingerpress::readImageFile(QString(ORQ_FINGERPRINT_FIXTURES) + "/finger_500x500.raw", error);
  ASSERT_TRUE(raw) << error.toStdString();
  EXPECT_EQ(raw->pixels, fixturePrint().pixels);

  QImage picture(3, 2, QImage::Format_Grayscale8);
  picture.fill(0x40);
  picture.setPixel(2, 1, qRgb(0xC0, 0xC0, 0xC0));
  ASSERT_TRUE(picture.save(path("dedo.png")));
  const auto png = fingerpress::readImageFile(path("dedo.png"), error);
  ASSERT_TRUE(png) << error.toStdString();
  EXPECT_EQ(png->pixels, (std::vector<uint8_t>{0x40, 0x40, 0x40, 0x40, 0x40, 0xC0}));

  test::writeFile(folder / "corto.raw", std::string(10, '\x80'));
  test::writeFile(folder / "falso.png", "no es una imagen");
  for (const char* name : {"corto.raw", "falso.png", "ausente.raw"}) {
    error.clear();
    EXPECT_FALSE(fingerpress::readImageFile(path(name), error)) << name;
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
  }
}

}  // namespace
}  // namespace orq::imaging
