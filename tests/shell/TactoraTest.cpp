// Tactora as a process on a private X display, started from a folder other than its program
// folder: "&Aceptar" (the Return key) saves into the program folder's LiveScan.INI and
// settings table and ends the program; the close box ends it saving nothing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "tests/support/Installation.h"
#include "tests/support/VirtualDisplay.h"

namespace orq::shell::test {
namespace {

namespace fs = std::filesystem;
using orq::test::readFile;
using orq::test::writeFile;

std::string setting(const orq::test::Installation& install, const std::string& key) {
  dbf::Table amb(install.folder / "amb.dbf", dbf::OpenMode::Shared);
  const dbf::Value value = amb.read(amb.seek("C_AMB", key).front()).values[1];
  return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

TEST(Tactora, EditsItsOwnFoldersSettingsAndTheCloseBoxSavesNothing) {
  orq::test::VirtualDisplay display;
  ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
  // The program folder as an office's Windows set-up left it; saving rewrites the folder.
  const std::string officeIni = "[Config]\r\nPathLiveScan=Equipos\\\r\nLiveScanIni=demo.ini\r\n";
  for (const bool closeBox : {true, false}) {
    orq::test::Installation install;
    writeFile(install.folder / "LiveScan.INI", officeIni);
    fs::create_directories(install.folder / "Equipos");
    writeFile(install.folder / "Equipos" / "Demo.INI", "[Config]\r\nTitulo=Lector Demo\r\n");
    install.setSetting("flip_ver", "X");
    // The folder it is started in has settings of its own that are not its program's.
    orq::test::TempFolder elsewhere;
    const std::string otherIni = "[Config]\r\nPathLiveScan=/otra/\r\n";
    writeFile(elsewhere / "LiveScan.INI", otherIni);

    QProcess tactora;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Named from where it is started: the live-scan folder is still kept as a full path.
    environment.insert("ORQ_HOME", QString::fromStdString(fs::relative(install.folder.path(), elsewhere.path()).string()));
    environment.insert("DISPLAY", display.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // The private display has no session bus: without this, libdbus tries to launch one for
    // it and loses memory that the sanitizers' leak check reports.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    tactora.setProcessEnvironment(environment);
    tactora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tactora.setWorkingDirectory(QString::fromStdString(elsewhere.path().string()));
    tactora.start(TACTORA_PATH, {});
    ASSERT_TRUE(tactora.waitForStarted());
    const auto window = display.waitForWindow("Configuración de LiveScan", 30000);
    ASSERT_TRUE(window) << "no configuration window";
    const QString pictures = qEnvironmentVariable("ORQ_SCREENSHOTS");
    if (!closeBox && !pictures.isEmpty()) {
      QThread::msleep(1000);  // the window paints after it is mapped
      EXPECT_TRUE(display.saveScreen(pictures + "/tactora.png"));
    }
    if (closeBox) display.clickCloseBox(*window);
    else display.pressKey(*window, 0xff0d);
    ASSERT_TRUE(tactora.waitForFinished(10000)) << (closeBox ? "close box" : "Return");
    EXPECT_EQ(tactora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tactora.exitCode(), 0);

    EXPECT_EQ(readFile(elsewhere / "LiveScan.INI"), otherIni);
    if (closeBox) {
      EXPECT_EQ(readFile(install.folder / "LiveScan.INI"), officeIni);
      EXPECT_EQ(setting(install, "flip_ver"), "X");
    } else {
      EXPECT_EQ(readFile(install.folder / "LiveScan.INI"),
                "[Config]\r\nPathLiveScan=" + (install.folder / "Equipos").string() + "/\r\nLiveScanIni=Demo.INI\r\n");
      EXPECT_EQ(setting(install, "flip_ver"), "N");
    }
  }
}

}  // namespace
}  // namespace orq::shell::test
