// The live-scan configuration window over a demo installation: what it loads (settings table,
// a Windows-style LiveScan.INI, the usable device definitions), what "&Aceptar" writes and
// what closing without it leaves, a save that cannot finish, and the three program launches.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "imaging/windows/UConfigLiveScan.h"
#include "tests/support/Installation.h"
#include "tests/support/Screenshot.h"

namespace orq::imaging::test {
namespace {

namespace fs = std::filesystem;
using orq::test::readFile;
using orq::test::writeFile;

class LiveScanConfigTest : public ::testing::Test {
 protected:
  // The data module and the window over the installation as the test prepared it.
  void open() {
    dm = std::make_unique<store::Tdm>(install.folder.path(), install.prompter);
    ASSERT_TRUE(dm->dmCreate());
    window = std::make_unique<TFConfigLiveScan>(*dm, install.folder.path());
    install.prompter.shown.clear();
  }
  void TearDown() override {
    window.reset();
    dm.reset();
  }

  QString folderText(const std::string& relative) const {
    return QString::fromStdString((install.folder / relative).string());
  }
  // The default live-scan folder, LiveScanIB/ of the program folder.
  fs::path liveScanFolder() const {
    fs::create_directories(install.folder / "LiveScanIB");
    return install.folder / "LiveScanIB";
  }
  void writeScript(const fs::path& file, const std::string& body) const {
    writeFile(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
  }
  std::vector<std::string>& shown() { return install.prompter.shown; }

  orq::test::Installation install;
  std::unique_ptr<store::Tdm> dm;
  std::unique_ptr<TFConfigLiveScan> window;
};

// The items of a list, one "|" between two.
std::string titles(QComboBox& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
  return items.join('|').toStdString();
}

TEST_F(LiveScanConfigTest, LoadsTheSavedSettingsAndOffersOnlyReadableTitledDefinitions) {
  // An office's file: keys in another case, a relative folder with backslashes, blanks.
  writeFile(install.folder / "livescan.ini",
            "[Otra]\r\nClave=1\r\n[config]\r\n pathlivescan = Equipos\\Huellas\\ \r\nLIVESCANINI=z.INI\r\n");
  const fs::path devices = install.folder / "Equipos" / "Huellas";
  fs::create_directories(devices);
  writeFile(devices / "A.INI", "[Config]\r\nTitulo=Lector Aldoria A\r\n");
  writeFile(devices / "B.ini", "[Config]\r\nTitulo=\r\nExeLiveScan=b.sh\r\n");
  writeFile(devices / "C.INI", std::string("[Config]\r\nTitulo=Roto\0\x01\x02", 24));
  fs::create_directories(devices / "D.INI");
  writeFile(devices / "E.INI", "[Config]\r\nTitulo=Enorme\r\n" + std::string(70000, ';'));
  writeFile(devices / "Z.ini", "[CONFIG]\nTITULO=Lector Norte Z\n");
  writeFile(devices / "notas.txt", "[Config]\r\nTitulo=Notas\r\n");
  install.setSetting("flip_hor", "S");
  install.setSetting("AutoAvance", "S");
  install.setSetting("LiveScan", "Plano");
  open();

  window->show();
  EXPECT_EQ(window->windowTitle(), "Configuración de LiveScan");
  EXPECT_EQ(titles(window->LiveScanExterno()), "Lector Aldoria A|Lector Norte Z");
  EXPECT_EQ(window->LiveScanExterno().currentText(), "Lector Norte Z");
  EXPECT_EQ(window->PathLiveScan().text(), folderText("Equipos/Huellas/"));
  EXPECT_EQ(window->ScannerType().currentText(), "Plano");
  EXPECT_TRUE(window->FlipHor().isChecked());
  EXPECT_FALSE(window->FlipVer().isChecked());
  EXPECT_TRUE(window->Avance().isChecked());
  EXPECT_FALSE(window->CtrlCalidad().isChecked());
  EXPECT_EQ(window->Config().RutaDefinicion(), folderText("Equipos/Huellas/Z.ini"));
  orq::test::saveScreenshot(*window, "configuracion-livescan.png");
  window->Cancelar().click();
  EXPECT_TRUE(shown().empty());
}

TEST_F(LiveScanConfigTest, AKindOfCaptureTheListLacksIsSavedAsTheEmptyText) {
  struct Case {
    const char* stored;  // nullptr: no LiveScan row at all
    int shownIndex;
    QString saved;
  } cases[] = {{nullptr, -1, ""}, {"Rodado", -1, ""}, {"Plano", 1, "Plano"}, {"Ninguno", 0, "Ninguno"}};
  open();
  for (const Case& c : cases) {
    if (c.stored) {
      ASSERT_TRUE(dm->SetAmb("LiveScan", c.stored));
    } else if (dm->amb->locate({"C_AMB"}, {"LiveScan"})) {
      dm->amb->remove();
    }
    window->show();
    EXPECT_EQ(window->ScannerType().currentIndex(), c.shownIndex) << (c.stored ? c.stored : "(none)");
    window->Aceptar().click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dm->GetAmb("LiveScan"), c.saved) << (c.stored ? c.stored : "(none)");
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(LiveScanConfigTest, AceptarWritesTheSettingsTableAndLiveScanIniKeepingItsOtherLines) {
  writeFile(install.folder / "LiveScan.INI", "; equipo de la regional\r\n[Otra]\r\nClave=1\r\n\r\n[Config]\r\nPathLiveScan=\r\n");
  writeFile(liveScanFolder() / "Demo.INI", "[Config]\r\nTitulo=Lector Demo\r\n");
  open();
  window->show();
  window->ScannerType().setCurrentText("Plano");
  window->FlipVer().setChecked(true);
  window->CtrlCalidad().setChecked(true);
  window->LiveScanExterno().setCurrentIndex(0);
  window->Aceptar().click();

  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(dm->GetAmb("LiveScan"), "Plano");
  EXPECT_EQ(dm->GetAmb("flip_ver"), "S");
  EXPECT_EQ(dm->GetAmb("crlt_quality"), "S");
  EXPECT_EQ(dm->GetAmb("flip_hor"), "N");
  EXPECT_EQ(dm->GetAmb("AutoAvance"), "N");
  EXPECT_EQ(readFile(install.folder / "LiveScan.INI"),
            "; equipo de la regional\r\n[Otra]\r\nClave=1\r\n\r\n[Config]\r\nPathLiveScan=" +
                folderText("LiveScanIB/").toStdString() + "\r\nLiveScanIni=Demo.INI\r\n");
  // Another reader of the same folder sees what was saved.
  const LiveScanConfig again(*dm, install.folder.path());
  EXPECT_EQ(again.RutaDefinicion(), folderText("LiveScanIB/Demo.INI"));
  EXPECT_TRUE(again.FlipVer);
}

TEST_F(LiveScanConfigTest, ClosingWithoutAceptarRestoresTheSavedValuesAndWritesNothing) {
  open();
  for (const bool closeBox : {false, true}) {
    window->show();
    window->PathLiveScan().setText("/otra/carpeta");
    window->FlipHor().setChecked(true);
    window->ScannerType().setCurrentText("Plano");
    if (closeBox) window->close();
    else window->Cancelar().click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->PathLiveScan().text(), folderText("LiveScanIB/"));
    EXPECT_EQ(window->Config().PathLiveScan, folderText("LiveScanIB/"));
    EXPECT_FALSE(window->FlipHor().isChecked());
    EXPECT_EQ(window->ScannerType().currentText(), "Ninguno");
  }
  EXPECT_FALSE(fs::exists(install.folder / "LiveScan.INI"));
  EXPECT_EQ(dm->GetAmb("flip_hor"), "N");
  EXPECT_EQ(dm->GetAmb("LiveScan"), "Ninguno");
}

// LiveScan.INI cannot be replaced (a folder of that name): the settings table keeps its
// values and the window stays open with the clerk's choices.
TEST_F(LiveScanConfigTest, ASaveThatCannotWriteLiveScanIniLeavesTheSettingsTableAsItWas) {
  fs::create_directories(install.folder / "LiveScan.INI");
  open();
  window->show();
  window->ScannerType().setCurrentText("Plano");
  window->FlipHor().setChecked(true);
  window->Aceptar().click();
  EXPECT_EQ(shown(), std::vector<std::string>{"Error: No se pudo guardar la configuración de LiveScan."});
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->FlipHor().isChecked());
  EXPECT_EQ(dm->GetAmb("flip_hor"), "N");
  EXPECT_EQ(dm->GetAmb("LiveScan"), "Ninguno");
  window->Cancelar().click();
}

// Another folder typed in "Carpeta de LiveScan:" offers its definitions at once, without a restart.
TEST_F(LiveScanConfigTest, AnotherFolderOffersItsOwnDefinitionsAtOnce) {
  writeFile(liveScanFolder() / "Demo.INI", "[Config]\r\nTitulo=Lector Demo\r\n");
  fs::create_directories(install.folder / "Otros");
  writeFile(install.folder / "Otros" / "Uno.INI", "[Config]\r\nTitulo=Lector Uno\r\n");
  writeFile(install.folder / "Otros" / "Dos.INI", "[Config]\r\nTitulo=Lector Dos\r\n");
  open();
  window->show();
  EXPECT_EQ(titles(window->LiveScanExterno()), "Lector Demo");
  window->PathLiveScan().setText(folderText("Otros"));
  Q_EMIT window->PathLiveScan().editingFinished();
  EXPECT_EQ(titles(window->LiveScanExterno()), "Lector Dos|Lector Uno");
  window->Cancelar().click();
}

TEST_F(LiveScanConfigTest, AProgramThatCannotRunIsReportedByItsPath) {
  const fs::path folder = liveScanFolder();
  writeFile(folder / "Demo.INI", "[Config]\r\nTitulo=Lector Demo\r\nExeCaptura=falta.sh\r\nExeConfig=config.txt\r\n");
  writeFile(folder / "config.txt", "no es un programa");
  const QString base = folderText("LiveScanIB/");
  struct Case {
    bool definitionSelected;
    const char* button;
    QString message;
  } cases[] = {
      // Without a definition, or with one that names no such program, the clerk is told so
      // (not that the live-scan folder is a missing program).
      {false, "Captura", "ORQ - Regional: Error: no hay un programa externo elegido en \"Programa Externo:\""},
      {true, "Captura", "ORQ - Regional: Error: no existe el programa \"" + base + "falta.sh\""},
      {true, "LiveScan", "ORQ - Regional: Error: la definición \"Lector Demo\" no nombra el programa ExeLiveScan"},
      {true, "Configurar", "ORQ - Regional: Error: no se pudo ejecutar el programa \"" + base + "config.txt\""},
  };
  open();
  for (const Case& c : cases) {
    window->show();
    window->LiveScanExterno().setCurrentIndex(c.definitionSelected ? 0 : -1);
    shown().clear();
    QPushButton& button = c.button == QString("Captura")    ? window->Captura()
                          : c.button == QString("LiveScan") ? window->LiveScan()
                                                            : window->Configurar();
    button.click();
    EXPECT_EQ(shown(), std::vector<std::string>{c.message.toStdString()}) << c.button;
    window->Cancelar().click();
  }
}

// A new installation has no live-scan folder: each test button says that no program is chosen
// (not that the folder is a missing program).
TEST_F(LiveScanConfigTest, OnANewInstallationTheTestButtonsSayNoProgramIsChosen) {
  ASSERT_FALSE(fs::exists(install.folder / "LiveScanIB"));
  open();
  window->show();
  for (QPushButton* button : {&window->LiveScan(), &window->Captura(), &window->Configurar()}) {
    shown().clear();
    button->click();
    EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Error: no hay un programa externo elegido en "
                                                "\"Programa Externo:\""})
        << button->text().toStdString();
  }
  window->Cancelar().click();
}

TEST_F(LiveScanConfigTest, CaptureProgramsRunWithPruebaAndAreWaitedFor) {
  const fs::path folder = liveScanFolder();
  writeFile(folder / "Demo.INI", "[Config]\r\nTitulo=Lector Demo\r\nExeLiveScan=bin\\CAPTURAR.SH\r\nExeCaptura=dedo.sh\r\n");
  fs::create_directories(folder / "bin");
  // Each leaves its arguments and working folder, after a pause a caller that did not
  // wait would not see the end of.
  writeScript(folder / "bin" / "capturar.sh", "sleep 0.3; echo \"$# $1 $(pwd)\" > ../capturar.out\n");
  writeScript(folder / "dedo.sh", "sleep 0.3; echo \"$# $1 $(pwd)\" > dedo.out\n");
  open();
  window->show();
  window->LiveScanExterno().setCurrentIndex(0);
  window->LiveScan().click();
  window->Captura().click();
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(readFile(folder / "capturar.out"), "1 prueba " + (folder / "bin").string() + "\n");
  EXPECT_EQ(readFile(folder / "dedo.out"), "1 prueba " + folder.string() + "\n");
  window->Cancelar().click();
}

TEST_F(LiveScanConfigTest, TheConfigurationProgramRunsOnWithoutBeingWaitedFor) {
  const fs::path folder = liveScanFolder();
  writeFile(folder / "Demo.INI", "[Config]\r\nTitulo=Lector Demo\r\nExeConfig=config.sh\r\n");
  // It writes only after the test let it go (or after ten seconds, when a caller waits).
  writeScript(folder / "config.sh",
              "i=0; while [ ! -e listo ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; echo \"$#\" > config.out\n");
  open();
  window->show();
  window->LiveScanExterno().setCurrentIndex(0);
  window->Configurar().click();
  EXPECT_FALSE(fs::exists(folder / "config.out"));
  writeFile(folder / "listo", "");
  QElapsedTimer waited;
  waited.start();
  while (!fs::exists(folder / "config.out") && waited.elapsed() < 20000) QThread::msleep(50);
  QThread::msleep(100);
  EXPECT_EQ(readFile(folder / "config.out"), "0\n");
  EXPECT_TRUE(shown().empty());
  window->Cancelar().click();
}

}  // namespace
}  // namespace orq::imaging::test
