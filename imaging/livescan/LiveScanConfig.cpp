// The live-scan settings: loading from the settings table, LiveScan.INI and the device
// definitions of the live-scan folder, and saving back without leaving half a change.
#include "imaging/livescan/LiveScanConfig.h"

#include <QDir>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/FolderFile.h"
#include "imaging/livescan/ProfileIni.h"
#include "store/UdmReg.h"

namespace orq::imaging {

namespace {

constexpr const char* kIniFile = "LiveScan.INI";
constexpr const char* kSection = "Config";

std::filesystem::path toPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

// Every "*.INI" file of the folder, names in alphabetical order ignoring case.
std::vector<std::filesystem::path> definitionFiles(const QString& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  std::filesystem::directory_iterator entries(toPath(folder), error);
  if (error) return files;
  for (auto entry = entries; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    if (error) break;
    const QString name = QString::fromStdString(entry->path().filename().string());
    if (name.endsWith(".ini", Qt::CaseInsensitive)) files.push_back(entry->path());
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return QString::fromStdString(a.filename().string())
               .compare(QString::fromStdString(b.filename().string()), Qt::CaseInsensitive) < 0;
  });
  return files;
}

}  // namespace

LiveScanConfig::LiveScanConfig(store::Tdm& dm, std::filesystem::path programFolder)
    : dm_(dm), programFolder_(std::move(programFolder)) {
  Cargar();
}

QString LiveScanConfig::carpetaLiveScan(const QString& text) const {
  QString folder = text.trimmed();
  folder.replace('\\', '/');
  const QString base = QString::fromStdString(programFolder_.string());
  if (folder.isEmpty()) folder = "LiveScanIB";
  if (QDir::isRelativePath(folder)) folder = base + "/" + folder;
  // Full, for the launches run the programs from their own folder (and the program folder
  // may have been given relative to where the program was started).
  folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
  return folder.endsWith('/') ? folder : folder + "/";
}

void LiveScanConfig::ElegirCarpeta(const QString& text) { PathLiveScan = carpetaLiveScan(text); }

std::filesystem::path LiveScanConfig::iniPath() const { return folderFile(programFolder_, kIniFile); }

void LiveScanConfig::Cargar() {
  const auto flag = [this](const char* key) { return dm_.GetAmb(key) == "S"; };
  AutoAvance = flag("AutoAvance");
  ControlCalidad = flag("crlt_quality");
  FlipHor = flag("flip_hor");
  FlipVer = flag("flip_ver");
  LiveScan = dm_.GetAmb("LiveScan");

  const ProfileIni ini = ProfileIni::read(iniPath()).value_or(ProfileIni());
  ElegirCarpeta(ini.value(kSection, "PathLiveScan"));
  LiveScanIni = ini.value(kSection, "LiveScanIni");
  LeerDefiniciones();
}

// A definition that cannot be read, is not text or has no title is not offered.
void LiveScanConfig::LeerDefiniciones() {
  Definiciones.clear();
  for (const std::filesystem::path& file : definitionFiles(PathLiveScan)) {
    const std::optional<ProfileIni> definition = ProfileIni::read(file);
    if (!definition) continue;
    const QString titulo = definition->value(kSection, "Titulo");
    if (!titulo.isEmpty()) Definiciones.append({titulo, QString::fromStdString(file.filename().string())});
  }
}

bool LiveScanConfig::Guardar() {
  ElegirCarpeta(PathLiveScan);
  // A file that is not an INI text any more is replaced by the settings alone.
  ProfileIni ini = ProfileIni::read(iniPath()).value_or(ProfileIni());
  ini.setValue(kSection, "PathLiveScan", PathLiveScan);
  const int selected = Seleccionada();
  if (selected >= 0) ini.setValue(kSection, "LiveScanIni", Definiciones[selected].archivo);

  const auto flag = [](bool on) { return QString(on ? "S" : "N"); };
  const std::pair<const char*, QString> values[] = {
      {"AutoAvance", flag(AutoAvance)}, {"crlt_quality", flag(ControlCalidad)}, {"flip_hor", flag(FlipHor)},
      {"flip_ver", flag(FlipVer)},      {"LiveScan", LiveScan},
  };
  // What was there before, to put back when a later step fails.
  std::vector<std::pair<QString, QString>> written;
  const auto undo = [&] {
    for (auto it = written.rbegin(); it != written.rend(); ++it) dm_.SetAmb(it->first, it->second);
  };
  for (const auto& [key, value] : values) {
    const QString before = dm_.GetAmb(key);
    if (!dm_.SetAmb(key, value)) {
      undo();
      return false;
    }
    written.emplace_back(key, before);
  }
  if (!ini.write(iniPath())) {
    undo();
    return false;
  }
  if (selected >= 0) LiveScanIni = Definiciones[selected].archivo;
  return true;
}

int LiveScanConfig::Seleccionada() const {
  if (LiveScanIni.isEmpty()) return -1;
  for (int i = 0; i < Definiciones.size(); ++i)
    if (Definiciones[i].archivo.compare(LiveScanIni, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString LiveScanConfig::RutaDefinicion() const {
  const int selected = Seleccionada();
  return selected < 0 ? QString() : PathLiveScan + Definiciones[selected].archivo;
}

// The folder alone when no definition is selected or the definition names no program, so the
// launch reports a missing program.
QString LiveScanConfig::programa(const char* key) const {
  const QString definition = RutaDefinicion();
  if (definition.isEmpty()) return PathLiveScan;
  const std::optional<ProfileIni> ini = ProfileIni::read(toPath(definition));
  QString name = ini ? ini->value(kSection, key) : QString();
  name.replace('\\', '/');
  if (name.isEmpty()) return PathLiveScan;
  return QString::fromStdString(folderFile(toPath(PathLiveScan + name)).string());
}

QString LiveScanConfig::ProgramaLiveScan() const { return programa("ExeLiveScan"); }
QString LiveScanConfig::ProgramaCaptura() const { return programa("ExeCaptura"); }
QString LiveScanConfig::ProgramaConfiguracion() const { return programa("ExeConfig"); }

}  // namespace orq::imaging
