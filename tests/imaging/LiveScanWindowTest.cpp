// The live-scan capture window with the request windows, under a real Qt platform: prints
// from the device layer fill the slots (flipped as set, advancing by themselves), "&Grabar"
// hands dedos.zip to the request as edit.zip and the save stores it as the request's z file;
// images that arrive with no window or on a read-only request change nothing; a stored
// archive that is incomplete keeps the window closed; an answered request's prints cannot
// change, and the card and the live scan alike change prints only before sending or after a
// rejection; the request window shows the prints attached; the demo's set-up saves with the
// converter the build made; the device's outside programs (scripts of ours) fill the slots
// they leave images for; keyboard (on press, Enter on a focused button), mouse, amputations,
// closing, the status line, the quality summary beside the modal window, and the printed card.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <optional>

#include "base/WorkFolder.h"
#include "requests/WorkingFiles.h"
#include "base/FolderFile.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/InstalledImages.h"
#include "imaging/fingers/WSQUtil.h"
#include "imaging/livescan/FingerScan.h"
#include "imaging/livescan/PrintsSave.h"
#include "imaging/quality/NFIQUtil.h"
#include "imaging/windows/ClasFundEdit.h"
#include "imaging/windows/FingerSlot.h"
#include "imaging/windows/UDigFich.h"
#include "imaging/windows/UFCalidad.h"
#include "imaging/windows/UTwainScan.h"
#include "imaging/windows/ULiveScanPlano.h"
#include "imaging/windows/UVerDedo.h"
#include "tests/imaging/LiveScanFixtures.h"
#include "tests/requests/windows/WindowsFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/VirtualReader.h"

namespace orq::requests::test {
namespace {

namespace fs = std::filesystem;
using imaging::TFCalidad;
using imaging::TFLiveScanPlano;
using orq::test::testFinger;

const std::string kLowQuality =
    "Atención: La ficha del trámite es de baja calidad\r¿Desea volver a tomar las impresiones?";

std::vector<uint8_t> flipped(const fingergen::FingerImage& f, bool vertical, bool horizontal) {
  std::vector<uint8_t> out(f.pixels.size());
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      out[size_t((vertical ? f.height - 1 - y : y) * f.width + (horizontal ? f.width - 1 - x : x))] =
          f.pixels[size_t(y * f.width + x)];
  return out;
}

class LiveScanWindow : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    dm.SetAmb("LiveScan", "Plano");
    dm.LiveScanEnabled = true;
    plantOfficial(1520);
    ASSERT_TRUE(dm.ped->findKey({1520}));
    // The converter is installed in the program folder, as in an office.
    fs::copy_file(BMP2WSQ_PATH, install.folder / "bmp2wsq");
  }
  fs::path file(const std::string& name) const { return folderFile(install.folder.path(), name); }
  // The capture window's fingers and archive are in this workstation's work folder; the prints
  // waiting for the official request's save in the official window's work area.
  fs::path working(const std::string& name) const { return orq::workFolder(install.folder.path()) / name; }
  fs::path pendingPrints() const { return orq::workFolder(install.folder.path(), kOfficialWorkArea) / kEditPrints; }
  // Puts finger N on libfprint's virtual reader and waits until the window has it in slot N
  // and, advancing by itself, has moved on (from the last finger to "&Grabar").
  static void pressOnReader(TFLiveScanPlano& window, int n) {
    const qint64 before = window.slot(n).image().cacheKey();
    ASSERT_EQ(orq::test::pressFinger(testFinger(n)), QString()) << "finger " << n;
    ASSERT_TRUE(orq::test::spinUntil([&] { return window.slot(n).image().cacheKey() != before; }))
        << "finger " << n << ": " << window.estado().toStdString();
    ASSERT_TRUE(orq::test::spinUntil([&] {
      return n < 10 ? window.Dedo == n + 1 : window.focusWidget() == &window.btGrabar();
    })) << "finger " << n;
  }
  // Hands finger N to the device layer as a reader's callback would, and lets the window's
  // timers run.
  static void press(int n) {
    const auto& f = testFinger(n);
    imaging::TFingerScan::instance()->ImagenRecibida("virtual", f.width, f.height, f.pixels.data(), 500);
    QTest::qWait(150);
  }
  // Runs the official window's "&LiveScan" with `work` as the clerk inside the capture window.
  void capture(const std::function<void(TFLiveScanPlano&)>& work) {
    clerk = [&](QDialog& opened) {
      if (auto* window = dynamic_cast<TFLiveScanPlano*>(&opened)) work(*window);
    };
    windows.Ped->LiveScan();
  }
  imaging::FingerScanRun readers;
};

TEST_F(LiveScanWindow, TenPrintsOnTheReaderBecomeTheRequestsArchiveFlippedAsSet) {
  struct Flips {
    bool vertical, horizontal;
  };
  for (const Flips flips : {Flips{false, false}, Flips{false, true}, Flips{true, true}}) {
    SCOPED_TRACE(testing::Message() << "flip vertical " << flips.vertical << " horizontal " << flips.horizontal);
    dm.SetAmb("AutoAvance", "S");
    dm.SetAmb("flip_ver", flips.vertical ? "S" : "N");
    dm.SetAmb("flip_hor", flips.horizontal ? "S" : "N");
    QString saveLine;
    capture([&](TFLiveScanPlano& window) {
      EXPECT_TRUE(imaging::TFingerScan::CapturaHabilitada());
      EXPECT_EQ(window.lblPedido().text(), "Pedido: 1520 - Regional: 12");
      // From the second capture on, the window opens with the request's stored prints.
      const bool stored = fs::exists(file(dm.RequestFileName("z").toStdString()));
      for (int n = 1; n <= 10; ++n) EXPECT_EQ(window.Estado[size_t(n - 1)], stored ? 0 : -2) << "finger " << n;
      for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(window.Dedo, n);
        pressOnReader(window, n);
        EXPECT_FALSE(window.slot(n).empty());
        EXPECT_EQ(window.Estado[size_t(n - 1)], 0) << "finger " << n;
      }
      EXPECT_EQ(window.Dedo, 10);
      EXPECT_TRUE(window.lblHuella().text().startsWith("Huella: ")) << window.lblHuella().text().toStdString();
      window.edClasDer().setClasificacion("A2X4_");
      EXPECT_TRUE(window.Grabar());
      saveLine = window.estado();
    });
    EXPECT_FALSE(imaging::TFingerScan::CapturaHabilitada());
    EXPECT_TRUE(QRegularExpression("^Ficha grabada exitosamente! - Total: \\d+ seg\\.$").match(saveLine).hasMatch())
        << saveLine.toStdString();
    for (int n = 1; n <= 10; ++n) EXPECT_FALSE(fs::exists(working("dedo" + std::to_string(n) + ".bmp")));
    EXPECT_FALSE(fs::exists(working("dedos.zip")));
    ASSERT_EQ(dm.ped->state(), store::DataSetState::Edit);
    EXPECT_EQ((*dm.ped)["c_clasder"].asString(), "A2X4_");
    EXPECT_EQ(orq::test::unzipNames(pendingPrints()), orq::test::tenWsqNames());
    // The request window shows the prints attached, waiting for the save, and then stored.
    EXPECT_EQ(windows.Ped->Prints().text(), "Impresiones: LiveScan capturado, se guarda al grabar el pedido");

    save(windows.Ped->Navigator());
    ASSERT_EQ(dm.ped->state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());
    EXPECT_EQ(windows.Ped->Prints().text(), "Impresiones: LiveScan adjunto");
    const fs::path stored = file(dm.RequestFileName("z").toStdString());
    ASSERT_TRUE(fs::exists(stored)) << stored;
    EXPECT_FALSE(fs::exists(pendingPrints()));
    orq::test::TempFolder back;
    ASSERT_EQ(std::system(("cd '" + back.path().string() + "' && unzip -q '" + stored.string() + "'").c_str()), 0);
    for (int n = 1; n <= 10; ++n) {
      const std::string wsq = (back / ("dedo" + std::to_string(n) + ".wsq")).string();
      const std::string bmp = (back / ("dedo" + std::to_string(n) + ".bmp")).string();
      ASSERT_TRUE(WsqABmp(QString::fromStdString(wsq), QString::fromStdString(bmp))) << n;
      const auto decoded = orq::test::bmpPixels(bmp);
      EXPECT_GT(orq::test::psnr(flipped(testFinger(n), flips.vertical, flips.horizontal), decoded),
                orq::test::kLeastWsqPsnr)
          << "finger " << n;
    }
  }
}

// The demo's own set-up: an installation as `orqdb install` makes it, automatic advance on,
// the programs where the build puts them (no converter in the program folder: the capture
// finds the build tree's). Ten fingers pressed on the reader, then Enter on "&Grabar", where
// the focus went after the last finger, saves them.
class DemoLiveScan : public LiveScanWindow {
 protected:
  void SetUp() override {
    LiveScanWindow::SetUp();
    fs::remove(install.folder / "bmp2wsq");
    dm.SetAmb("AutoAvance", "S");
  }
};

TEST_F(DemoLiveScan, TenFingersOnTheReaderAreSavedByEnterOnGrabar) {
  EXPECT_EQ(fs::canonical(findBmp2wsq(nameOf(install.folder.path())).program.toStdString()), fs::canonical(BMP2WSQ_PATH));
  capture([&](TFLiveScanPlano& window) {
    for (int n = 1; n <= 10; ++n) pressOnReader(window, n);
    ASSERT_EQ(window.focusWidget(), &window.btGrabar());
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible()) << window.estado().toStdString();
    EXPECT_EQ(window.result(), QDialog::Accepted);
  });
  EXPECT_TRUE(shown().empty()) << shown().front();
  ASSERT_EQ(dm.ped->state(), store::DataSetState::Edit);
  EXPECT_EQ(orq::test::unzipNames(pendingPrints()), orq::test::tenWsqNames());
}

TEST_F(LiveScanWindow, ImagesWithNoWindowShownOrOnAReadOnlyRequestChangeNothing) {
  press(1);
  EXPECT_FALSE(fileExists(working("dedo1.bmp")));

  // While the window works (an outside program runs) a print is dropped; the reader's notices
  // reach the status bar.
  fs::create_directories(install.folder / "LiveScanIB");
  std::ofstream(install.folder / "LiveScanIB" / "Lector.INI") << "[Config]\r\nTitulo=Lento\r\nExeCaptura=lento.sh\r\n";
  std::ofstream(install.folder / "LiveScanIB" / "lento.sh") << "#!/bin/sh\nsleep 1\n";
  fs::permissions(install.folder / "LiveScanIB" / "lento.sh", fs::perms::owner_all);
  std::ofstream(install.folder / "LiveScan.INI") << "[Config]\r\nPathLiveScan=LiveScanIB\\\r\nLiveScanIni=Lector.INI\r\n";
  capture([&](TFLiveScanPlano& window) {
    bool pressedWhileBusy = false;
    QTimer::singleShot(300, [&] {
      pressedWhileBusy = QApplication::overrideCursor() != nullptr;
      press(1);
    });
    window.TeclaPulsada(Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(pressedWhileBusy);
    EXPECT_TRUE(window.slot(1).empty());
    EXPECT_FALSE(fileExists(working("dedo1.bmp")));
    Q_EMIT imaging::TFingerScan::instance()->AvisoLector("Apoye el dedo otra vez");
    EXPECT_EQ(window.estado(), "Apoye el dedo otra vez");
  });

  ASSERT_TRUE(dm.ped->locate({"C_PED"}, {1520}));
  dm.ped->edit();
  (*dm.ped)["C_EST"].setValue("T");
  dm.PostPermitted = true;
  dm.ped->post();
  dm.PostPermitted = false;
  capture([&](TFLiveScanPlano& window) {
    EXPECT_TRUE(window.SoloLectura);
    EXPECT_FALSE(window.edClasDer().isEnabled());
    press(1);
    EXPECT_FALSE(fileExists(working("dedo1.bmp")));
    EXPECT_TRUE(window.slot(1).empty());
    EXPECT_FALSE(window.Modificada);
  });
  EXPECT_EQ(opened, (std::vector<std::string>{"Captura de huellas con LiveScan", "Captura de huellas con LiveScan"}));
  EXPECT_TRUE(shown().empty()) << shown().front();
}

// An answered request (state C) opens read-only with its stored prints: nothing in the window
// can change them, no question is asked on leaving, and neither the request nor its archive
// changes.
TEST_F(LiveScanWindow, AnAnsweredRequestsPrintsCannotBeChangedInTheCaptureWindow) {
  installFingerImages(install.folder.path());
  capture([&](TFLiveScanPlano& window) {
    for (int n = 1; n <= 10; ++n) {
      window.SeleccionarDedo(n);
      press(n);
    }
    EXPECT_TRUE(window.Grabar());
  });
  save(windows.Ped->Navigator());
  const fs::path stored = file(dm.RequestFileName("z").toStdString());
  const std::string before = orq::test::readFile(stored);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(dm.ped->locate({"C_PED"}, {1520}));
  dm.ped->edit();
  (*dm.ped)["C_EST"].setValue("C");
  dm.PostPermitted = true;
  dm.ped->post();
  dm.PostPermitted = false;
  shown().clear();

  capture([&](TFLiveScanPlano& window) {
    ASSERT_TRUE(window.SoloLectura);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      if (button->text() != "&Calidad" && button->text() != "&Salir") {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
      }
    }
    for (QMenu* menu : window.findChildren<QMenu*>()) {
      if (menu->title() == "A&mputaciones") {
        EXPECT_FALSE(menu->menuAction()->isEnabled());
      }
    }
    const qint64 fifth = window.slot(5).image().cacheKey();
    window.Amputar(5);
    window.Limpiar();
    window.TeclaPulsada(Qt::Key_Return, Qt::NoModifier);
    press(5);
    EXPECT_EQ(window.slot(5).image().cacheKey(), fifth);
    EXPECT_EQ(window.Estado[4], 0);
    EXPECT_FALSE(window.Modificada);
    EXPECT_FALSE(window.Grabar());
    window.Salir();
    EXPECT_FALSE(window.isVisible());
  });
  EXPECT_TRUE(shown().empty()) << shown().front();
  EXPECT_EQ(dm.ped->state(), store::DataSetState::Browse);
  EXPECT_FALSE(fs::exists(pendingPrints()));
  EXPECT_EQ(orq::test::readFile(stored), before);
}

// One rule for both captures and both kinds of request: the prints change before the request
// is sent or after the central office rejected it, and at no other time (a sent request in
// "E" included, which the central office already holds).
TEST_F(LiveScanWindow, PrintsChangeOnlyBeforeSendingOrAfterARejectionInTheCardAndTheLiveScanAlike) {
  imaging::TTwainForm twain(install.folder.path(), install.prompter);
  imaging::TFDigFich card(install.prompter, twain);
  windows.Imaging = {&card, nullptr, nullptr};
  struct Case {
    bool official;
    const char* state;
    bool sent;
    bool mayChange;
  };
  const std::vector<Case> cases = {
      {true, "I", false, true},  {true, "E", true, false},  {true, "T", true, false},
      {true, "C", true, false},  {true, "R", true, true},   {false, "I", false, true},
      {false, "E", false, false}, {false, "T", false, false}, {false, "C", false, false},
      {false, "D", false, false}, {false, "R", false, true},
  };
  double number = 1600;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.official ? "official " : "personal ") << c.state);
    std::optional<bool> liveScanReadOnly, cardReadOnly;
    clerk = [&](QDialog& opened) {
      if (auto* window = dynamic_cast<TFLiveScanPlano*>(&opened)) liveScanReadOnly = window->SoloLectura;
      if (&opened == &card) cardReadOnly = card.ReadOnly;
    };
    ++number;
    if (c.official) {
      plantOfficial(number, {{"C_EST", std::string(c.state)}, {"M_ENVIADO", c.sent}});
      ASSERT_TRUE(dm.ped->locate({"C_PED"}, {number}));
      windows.Ped->LiveScan();
      windows.Ped->DigitalizarFicha();
    } else {
      plantPersonal(number, {{"C_EST", std::string(c.state)}});
      ASSERT_TRUE(dm.pedp->locate({"C_PED"}, {number}));
      windows.PedP->LiveScan();
      windows.PedP->DigitalizarFicha();
    }
    EXPECT_EQ(liveScanReadOnly, std::optional<bool>(!c.mayChange));
    EXPECT_EQ(cardReadOnly, std::optional<bool>(!c.mayChange));
    EXPECT_TRUE(shown().empty()) << shown().front();
    // Both windows closed untouched: the request stays as it was.
    EXPECT_EQ((c.official ? *dm.ped : *dm.pedp).state(), store::DataSetState::Browse);
  }
  windows.Imaging = {};
}

TEST_F(LiveScanWindow, AStoredArchiveThatIsIncompleteOrHostileKeepsTheWindowClosed) {
  orq::test::TempFolder work;
  orq::test::writeTenFingers(work.path());
  ASSERT_TRUE(imaging::GrabarDedos(work.path(), BMP2WSQ_PATH).grabada);
  ASSERT_EQ(std::system(("cd '" + work.path().string() + "' && unzip -q dedos.zip").c_str()), 0);
  std::vector<std::pair<std::string, std::string>> nine;
  for (int n = 1; n <= 10; ++n)
    if (n != 7) nine.emplace_back("dedo" + std::to_string(n) + ".wsq", orq::test::readFile(work / ("dedo" + std::to_string(n) + ".wsq")));
  const fs::path stored = install.folder / dm.RequestFileName("z").toStdString();
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string message;
  };
  auto climbing = nine;
  climbing.emplace_back("../dedo7.wsq", orq::test::readFile(work / "dedo7.wsq"));
  const std::vector<Case> cases = {
      {"finger 7 missing", nine, "ERROR: No existe archivo a decodificar: dedo7.wsq"},
      {"an entry climbing out", climbing, "ERROR: No se pudo descomprimir archivo zip: Mensaje: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    shown().clear();
    orq::test::writeZip(stored, c.entries);
    capture([](TFLiveScanPlano&) {});
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].rfind("ORQ - Regional: " + c.message, 0), 0u) << shown()[0];
    EXPECT_FALSE(fileExists(working("dedo1.bmp")));
    EXPECT_FALSE(fs::exists(install.folder.path().parent_path() / "dedo7.wsq"));
    EXPECT_EQ(dm.ped->state(), store::DataSetState::Browse);
  }
}

// The device's outside programs are scripts of ours in a live-scan folder: one leaves the
// ten fingers, one leaves the single finger huella.bmp, one leaves nothing, one is missing.
class LiveScanPrograms : public LiveScanWindow {
 protected:
  void SetUp() override {
    LiveScanWindow::SetUp();
    fs::create_directories(liveScan);
    orq::test::writeTenFingers(sources.path());
    std::ofstream(install.folder / "LiveScan.INI") << "[Config]\r\nPathLiveScan=LiveScanIB\\\r\nLiveScanIni=Lector.INI\r\n";
  }
  void define(const std::string& full, const std::string& single) {
    std::ofstream(liveScan / "Lector.INI") << "[Config]\r\nTitulo=Lector de prueba\r\nExeLiveScan=" << full
                                           << "\r\nExeCaptura=" << single << "\r\n";
  }
  void script(const std::string& name, const std::string& body) {
    std::ofstream(liveScan / name) << "#!/bin/sh\n" << body;
    fs::permissions(liveScan / name, fs::perms::owner_all);
  }
  fs::path liveScan = install.folder / "LiveScanIB";
  orq::test::TempFolder sources;
};

TEST_F(LiveScanPrograms, WhatTheProgramsLeaveFillsTheSlotsAndNothingElseChanges) {
  script("todos.sh", "echo \"$1\" > argumento.txt\nfor n in 1 2 3 4 5 6 7 8 9 10; do cp '" + sources.path().string() +
                         "'/dedo$n.bmp .; done\n");
  script("uno.sh", "echo \"$1\" > argumento.txt\ncp '" + sources.path().string() + "'/dedo3.bmp huella.bmp\n");
  script("nada.sh", "exit 0\n");
  define("todos.sh", "uno.sh");
  capture([&](TFLiveScanPlano& window) {
    window.Capturar();
    EXPECT_EQ(orq::test::readFile(liveScan / "argumento.txt"), "Ped: 1520 Reg: 12\n");
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(window.Estado[size_t(n - 1)], 0) << n;
    EXPECT_EQ(window.Dedo, 10);
    window.SeleccionarDedo(2);
    fs::remove(liveScan / "dedo2.bmp");
    window.TeclaPulsada(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(orq::test::readFile(liveScan / "argumento.txt"), "Índice Derecho\n");
    EXPECT_GT(orq::test::psnr(testFinger(3).pixels, orq::test::bmpPixels(working("dedo2.bmp"))), 40);
    window.SalirDelMenu();
  });
  EXPECT_TRUE(shown().empty()) << shown().front();

  // A missing program is told and nothing else happens: the images in the live-scan folder
  // stay where they are.
  define("falta.sh", "falta.sh");
  opened.clear();
  capture([&](TFLiveScanPlano& window) { window.Capturar(); });
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "ORQ - Regional: Error: no existe el programa \"" + (liveScan / "falta.sh").string() + "\"");
  EXPECT_TRUE(fs::exists(liveScan / "dedo1.bmp"));
  shown().clear();

  // The first program's images are still in the live-scan folder: they are not this run's.
  define("nada.sh", "falta.sh");
  opened.clear();
  capture([&](TFLiveScanPlano& window) {
    window.Capturar();
    window.TeclaPulsada(Qt::Key_Return, Qt::NoModifier);
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(window.slot(n).empty()) << n;
    EXPECT_FALSE(window.Modificada);
  });
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "ORQ - Regional: Error: no existe el programa \"" + (liveScan / "falta.sh").string() + "\"");
}

TEST_F(LiveScanWindow, KeysMouseAmputationsAndClosingFollowTheClerk) {
  capture([&](TFLiveScanPlano& window) {
    // Keyboard on the selected slot: Shift+Tab wraps from 1 to 10, Space from 10 to 1.
    QTest::keyClick(&window.slot(1), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.Dedo, 10);
    EXPECT_EQ(window.panelDedo(), QString::fromUtf8("Meñique Izquierdo"));
    EXPECT_EQ(window.focusWidget(), &window.slot(10));
    QTest::keyClick(&window.slot(10), Qt::Key_Space);
    EXPECT_EQ(window.Dedo, 1);
    QTest::keyClick(&window.slot(1), Qt::Key_Tab);
    EXPECT_EQ(window.Dedo, 2);
    // A held key acts once: its repeats, and a release alone, move nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(&window.slot(2), &repeat);
    QTest::keyRelease(&window.slot(2), Qt::Key_Space);
    EXPECT_EQ(window.Dedo, 2);
    // Enter on a focused button presses that button, and only that.
    QPushButton* quality = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
      if (button->text() == "&Calidad") quality = button;
    ASSERT_NE(quality, nullptr);
    quality->setFocus();
    QTest::keyClick(quality, Qt::Key_Return);
    EXPECT_TRUE(window.calidad().isVisible());
    EXPECT_TRUE(shown().empty()) << shown().front();
    EXPECT_EQ(window.Dedo, 2);
    window.calidad().hide();
    window.slot(2).setFocus();

    // Amputation: without the picture a message; with it the slot fills, ungraded.
    removeFile(file(kAmputatedFile));
    window.Amputar(4);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back(), "Error: Falta el archivo \"Amputado.BMP\"");
    EXPECT_TRUE(window.slot(4).empty());
    installFingerImages(install.folder.path());
    window.Amputar(4);
    EXPECT_EQ(window.Dedo, 4);
    EXPECT_FALSE(window.slot(4).empty());
    EXPECT_EQ(window.Estado[3], orq::quality::kEstadoSinImagen);
    EXPECT_TRUE(window.Modificada);

    // Two releases within 500 ms are a double click: the viewer opens on the finger.
    QTest::mouseClick(&window.slot(4), Qt::LeftButton);
    QTest::mouseClick(&window.slot(4), Qt::LeftButton);
    EXPECT_EQ(opened.back(), "Anular Derecho - NFIQ: " +
                                 orq::quality::TextoCalidad(orq::quality::kEstadoSinImagen, 0).toStdString());
    // The viewer's client area is the picture (the 400 × 500 amputation) and 10 pixels.
    int viewersFound = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* viewer = qobject_cast<imaging::TFVerDedo*>(w)) {
        ++viewersFound;
        EXPECT_EQ(viewer->size(), QSize(410, 510));
      }
    EXPECT_EQ(viewersFound, 1);
    QTest::qWait(600);
    const size_t viewers = opened.size();
    QTest::mouseClick(&window.slot(6), Qt::LeftButton);
    EXPECT_EQ(window.Dedo, 6);
    EXPECT_EQ(opened.size(), viewers);

    // No finger graded: the average is 9, so the save asks first; Yes keeps the window.
    install.prompter.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(window.Grabar());
    EXPECT_EQ(shown().back(), kLowQuality);
    EXPECT_TRUE(window.isVisible());

    // Leaving with a changed finger asks; a save that fails keeps the window and its fingers.
    install.prompter.answers = {PromptAnswer::Yes, PromptAnswer::No};
    window.Salir();
    EXPECT_EQ(shown()[shown().size() - 2], "Advertencia: La huella ha sido modificada. ¿Desea guardarla?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.estado(), "Error: falta el Pulgar Derecho!");
    EXPECT_EQ(window.Dedo, 1);
    EXPECT_TRUE(fileExists(working("dedo4.bmp")));
    // "Cancelar", what Escape answers there, stays in the window with every finger.
    install.prompter.answers = {PromptAnswer::Cancel};
    window.Salir();
    EXPECT_EQ(shown().back(), "Advertencia: La huella ha sido modificada. ¿Desea guardarla?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Modificada);
    EXPECT_TRUE(fileExists(working("dedo4.bmp")));

    window.MostrarCalidad();
    EXPECT_TRUE(window.calidad().isVisible());
    EXPECT_EQ(window.calidad().windowTitle(), "Calidad de la huella");
    window.calidad().hide();

    window.Limpiar();
    EXPECT_EQ(window.estado(), "OK");
    EXPECT_TRUE(window.slot(4).empty());
    window.SalirDelMenu();
  });
  EXPECT_EQ(dm.ped->state(), store::DataSetState::Browse);
  EXPECT_FALSE(fs::exists(pendingPrints()));
}

// What the clerk reads: an accepted finger replaces an older error in the status line and,
// without automatic advance, says how to move on; a long line does not widen the window;
// the quality summary follows the arriving fingers and, with the capture window modal as in
// the program, still takes the mouse.
TEST_F(LiveScanWindow, TheClerkIsToldWhatHappensAndTheQualitySummaryWorksBesideTheWindow) {
  dm.SetAmb("AutoAvance", "N");
  capture([&](TFLiveScanPlano& window) {
    window.hide();
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int width = window.width();
    Q_EMIT imaging::TFingerScan::instance()->AvisoLector(
        "No se encontraron crestas en la huella: apoye el dedo otra vez, con un texto que sigue largo y largo para "
        "ver si la ventana se ensancha con cada mensaje que recibe en la barra de estado");
    QApplication::processEvents();
    EXPECT_EQ(window.width(), width);

    press(1);
    EXPECT_EQ(window.estado(), "Huella tomada: Pulgar Derecho. Pulse la barra espaciadora para pasar al dedo siguiente");
    EXPECT_EQ(window.Dedo, 1);
    QApplication::processEvents();
    EXPECT_EQ(window.width(), width);

    window.MostrarCalidad();
    TFCalidad& summary = window.calidad();
    ASSERT_TRUE(summary.isVisible());
    window.SeleccionarDedo(2);
    press(2);
    const QString second = QString::fromUtf8("Índice Derecho = ") + orq::quality::TextoCalidad(window.Estado[1], window.Calidad[1]);
    EXPECT_TRUE(summary.texto().toPlainText().contains(second)) << summary.texto().toPlainText().toStdString();

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
    int pressesOnSummary = 0;
    struct Counter : QObject {
      QWidget* window;
      int* count;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window)
          ++*count;
        return false;
      }
    } counter;
    counter.window = &summary;
    counter.count = &pressesOnSummary;
    qApp->installEventFilter(&counter);
    QTest::mouseClick(summary.windowHandle(), Qt::LeftButton, {}, summary.texto().geometry().center());
    qApp->removeEventFilter(&counter);
    EXPECT_GT(pressesOnSummary, 0) << "the modal capture window blocks the summary";
    summary.close();
    EXPECT_FALSE(summary.isVisible());
    window.SalirDelMenu();
  });
}

TEST_F(LiveScanWindow, TheCardOfTenGradedFingersIsPreviewedAndItsPictureTakenForTheReadme) {
  installFingerImages(install.folder.path());
  capture([&](TFLiveScanPlano& window) {
    window.ImprimirFicha();
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back(), "ORQ - Regional: Error: falta el dedo Pulgar Derecho");
    for (int n = 1; n <= 10; ++n) {
      window.SeleccionarDedo(n);
      press(n);
    }
    window.RatonLiberado(5);
    EXPECT_EQ(window.Dedo, 5);
    EXPECT_TRUE(window.lblProm().text().startsWith("Promedio: ")) << window.lblProm().text().toStdString();
    orq::test::saveScreenshot(window, "livescan-capture.png");

    bool cardWhilePreviewed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && preview->isVisible()) {
          cardWhilePreviewed = fs::exists(working("1520_12.bmp"));
          preview->reject();
        }
    });
    closer.start(200);
    window.ImprimirFicha();
    EXPECT_TRUE(cardWhilePreviewed);
    EXPECT_FALSE(fs::exists(working("1520_12.bmp")));
  });
}


// The personal window: a capture is saved at once with its date and the operator's biometric
// confirmation; a send without a confirmation asks for one first.
class PersonalLiveScan : public LiveScanWindow {
 protected:
  void SetUp() override {
    LiveScanWindow::SetUp();
    plantPersonal(31, {{"C_TDOC", std::string("DI")}, {"C_SEXO", std::string("F")}, {"C_NAC", 1.0},
                       {"X_NOM1", std::string("BRISA")}, {"N_DOC", 30111222.0}, {"F_NAC", dbf::Date{1990, 5, 17}},
                       {"C_TRAM", std::string("1")}, {"F_PAGO", dbf::Date{2026, 3, 7}},
                       {"C_PAGO", std::string("A1B2C3D4E5F")}, {"F_PED", dbf::Date{2026, 3, 9}}, {"C_PRIOR", 1.0}});
    ASSERT_TRUE(dm.pedp->findKey({31}));
    windows.PedP->ConfirmarOperador = [this] {
      ++confirmations;
      return confirmation;
    };
  }
  void captureTen() {
    clerk = [&](QDialog& opened) {
      auto* window = dynamic_cast<TFLiveScanPlano*>(&opened);
      if (!window) return;
      for (int n = 1; n <= 10; ++n) {
        window->SeleccionarDedo(n);
        press(n);
      }
      EXPECT_TRUE(window->Grabar());
    };
    windows.PedP->LiveScan();
  }
  store::DataSet& pedp() { return *dm.pedp; }
  OperatorConfirmation confirmation;
  int confirmations = 0;
};

TEST_F(PersonalLiveScan, ACaptureIsStoredWithItsDateAndTheOperatorsConfirmation) {
  confirmation = {true, "jgomez", 77};
  captureTen();
  EXPECT_EQ(confirmations, 1);
  ASSERT_EQ(pedp().state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Las impresiones dactilares de la solicitud 31\rhan sido "
                                              "grabadas exitosamente!"});
  EXPECT_TRUE(fs::exists(file(dm.RequestFileName("zp").toStdString())));
  EXPECT_EQ(windows.PedP->Prints().text(), "Impresiones: LiveScan adjunto");
  EXPECT_EQ(pedp()["F_CAPTURA"].asString(), "10/03/2026 09:30:00");
  EXPECT_EQ(pedp()["C_LOGIN"].asString(), "jgomez");
  EXPECT_EQ(pedp()["VERIF_ID"].asInteger(), 77);

  // A confirmation not given leaves the request unconfirmed, its prints stored all the same.
  confirmation = {};
  shown().clear();
  captureTen();
  ASSERT_EQ(pedp().state(), store::DataSetState::Browse);
  EXPECT_TRUE(pedp()["VERIF_ID"].isNull());
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(PersonalLiveScan, ASendWithoutConfirmationAsksForItFirst) {
  int sent = 0;
  windows.PedP->enviar_pedido_p = [&] { ++sent; };
  confirmation = {true, "jgomez", 0};  // closed with OK but not verified
  button(*windows.PedP, "&Enviar").click();
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Lo sentimos, no se puede enviar el pedido sin la "
                                              "confirmación biométrica"});
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(pedp().state(), store::DataSetState::Browse);

  // An identifier of more digits than VERIF_ID holds is refused, not cut.
  confirmation = {true, "jgomez", 123456789};
  shown().clear();
  button(*windows.PedP, "&Enviar").click();
  EXPECT_EQ(sent, 0);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].rfind("ORQ - Regional: El identificador de la verificación (123456789) no cabe en el pedido.", 0), 0u)
      << shown()[0];
  EXPECT_EQ(pedp().state(), store::DataSetState::Browse);
  EXPECT_TRUE(pedp()["VERIF_ID"].isNull());

  confirmation = {true, "jgomez", 12};
  shown().clear();
  button(*windows.PedP, "&Enviar").click();
  EXPECT_EQ(sent, 1) << (shown().empty() ? "" : shown().back());
  EXPECT_EQ(pedp().state(), store::DataSetState::Browse);
  EXPECT_EQ(pedp()["VERIF_ID"].asInteger(), 12);
  EXPECT_EQ(pedp()["C_LOGIN"].asString(), "jgomez");
  EXPECT_EQ(confirmations, 3);

  // Confirmed once, the request is sent again without asking.
  button(*windows.PedP, "&Enviar").click();
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(confirmations, 3);
}

}  // namespace
}  // namespace orq::requests::test
