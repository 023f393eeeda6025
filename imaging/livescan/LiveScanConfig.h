// The live-scan settings: the kind of capture, image orientation and automatic advance in
// the settings table `amb`, and the live-scan folder with the selected device definition in
// LiveScan.INI of the program folder. A device definition is an .INI file of the live-scan
// folder whose section "Config" has a Titulo; it names the external capture and
// configuration programs. The configuration window edits these; the capture and
// verification windows read them.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

namespace orq::store { class Tdm; }

namespace orq::imaging {

struct DeviceDefinition {
  QString titulo;   // shown in "Programa Externo:"
  QString archivo;  // file name of the .INI in the live-scan folder
};

class LiveScanConfig {
 public:
  // Reads everything now; `programFolder` holds LiveScan.INI.
  LiveScanConfig(store::Tdm& dm, std::filesystem::path programFolder);

  void Cargar();   // reads the settings table, LiveScan.INI and the definitions again
  bool Guardar();  // writes them back; false (with nothing half-written in amb) on a failure

  // Settings (amb).
  QString LiveScan;  // "Ninguno", "Plano" or empty
  bool AutoAvance = false, FlipHor = false, FlipVer = false, ControlCalidad = false;
  // LiveScan.INI.
  // The live-scan folder as a full local path ending with "/": a Windows-style text
  // ("LiveScanIB\") has its backslashes read as separators, and a relative one is taken
  // inside the program folder. Default: the folder LiveScanIB/ of the program folder.
  QString PathLiveScan;
  // File name of the chosen definition, as LiveScan.INI or the window names it; it selects
  // a definition only when one of Definiciones has that name.
  QString LiveScanIni;
  QList<DeviceDefinition> Definiciones;  // by file name, ignoring case

  // Index in Definiciones of the file named LiveScanIni (names compared ignoring case); -1
  // when none is.
  int Seleccionada() const;

  // PathLiveScan from a text as typed or as found in an INI.
  void ElegirCarpeta(const QString& text);
  // Definiciones read again from PathLiveScan (after ElegirCarpeta).
  void LeerDefiniciones();

  // Queries of the capture and verification windows (paths are PathLiveScan + the name).
  QString RutaDefinicion() const;       // empty when no definition is selected
  QString ProgramaLiveScan() const;     // full capture program (ExeLiveScan)
  QString ProgramaCaptura() const;      // single-finger capture program (ExeCaptura)
  QString ProgramaConfiguracion() const;// the device's configuration program (ExeConfig)

 private:
  QString programa(const char* key) const;
  std::filesystem::path iniPath() const;
  QString carpetaLiveScan(const QString& text) const;
  store::Tdm& dm_;
  std::filesystem::path programFolder_;
};

}  // namespace orq::imaging
