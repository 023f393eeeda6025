#include "imaging/scanner/ScannerSettings.h"

#include <QSettings>
#include <algorithm>

#include "base/FolderFile.h"

namespace orq::imaging {

namespace {

struct Key {
  const char* name;
  int ScannerSettings::*field;
  int lowest;
  int highest;
};

constexpr Key kKeys[] = {
    {"DPI", &ScannerSettings::DPI, 100, 500},
    {"Izquierda", &ScannerSettings::Izquierda, 0, 500},
    {"Derecha", &ScannerSettings::Derecha, 0, 500},
    {"Arriba", &ScannerSettings::Arriba, 0, 500},
    {"Abajo", &ScannerSettings::Abajo, 0, 500},
    {"Brillo", &ScannerSettings::Brillo, -1000, 1000},
    {"Contraste", &ScannerSettings::Contraste, -1000, 1000},
    {"TipoImagen", &ScannerSettings::TipoImagen, 0, 3},
    {"UIMode", &ScannerSettings::UIMode, 0, 4},
    {"RotarGrados", &ScannerSettings::RotarGrados, 0, 359},
};

QString iniPath(const std::filesystem::path& file) { return QString::fromStdString(folderFile(file).string()); }

}  // namespace

int interfaceFlags(int uiMode, bool showScannerUI) {
  static constexpr int kFlags[] = {0, kShowDeviceDialog, 0, kUseFeeder | kShowDeviceDialog, kUseFeeder};
  const int flags = uiMode >= 0 && uiMode < 5 ? kFlags[uiMode] : 0;
  return showScannerUI ? flags | kShowDeviceDialog : flags;
}

int savedDepth(int tipoImagen, int displayDepth) {
  switch (tipoImagen) {
    case kGray:
    case kColor8:
      return 8;
    case kColor24:
      return displayDepth <= 4 ? 4 : displayDepth < 16 ? 8 : 24;
    default:
      return 1;
  }
}

ScannerSettings LoadSettings(const std::filesystem::path& file) {
  ScannerSettings settings;
  QSettings ini(iniPath(file), QSettings::IniFormat);
  ini.beginGroup("Config");
  for (const Key& key : kKeys) {
    bool ok = false;
    const int value = ini.value(key.name).toInt(&ok);
    if (ok) settings.*key.field = std::clamp(value, key.lowest, key.highest);
  }
  return settings;
}

void SaveSettings(const std::filesystem::path& file, const ScannerSettings& settings) {
  QSettings ini(iniPath(file), QSettings::IniFormat);
  ini.beginGroup("Config");
  for (const Key& key : kKeys) ini.setValue(key.name, settings.*key.field);
  ini.endGroup();
  ini.sync();
}

}  // namespace orq::imaging

namespace orq::imaging {

QString LoadChosenDevice(const std::filesystem::path& file) {
  return QSettings(iniPath(file), QSettings::IniFormat).value("Scanner/Dispositivo").toString();
}

void SaveChosenDevice(const std::filesystem::path& file, const QString& device) {
  QSettings ini(iniPath(file), QSettings::IniFormat);
  ini.setValue("Scanner/Dispositivo", device);
  ini.sync();
}

}  // namespace orq::imaging
