// The program folder's resolution and the configuration files that name it.
#include "shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include "tools/orqdb/Installation.h"

namespace orq::shell {
namespace {

const QString kFolderKey = "carpeta";

std::filesystem::path pathOf(const QString& folder) { return folder.toStdString(); }

}  // namespace

QString ConfiguredFolder(const QString& configFile) {
  QFile file(configFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  QString folder;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith('#') || line.startsWith(';')) continue;
    const qsizetype equals = line.indexOf('=');
    if (equals > 0 && line.left(equals).trimmed() == kFolderKey) folder = line.mid(equals + 1).trimmed();
  }
  return folder;
}

bool RememberProgramFolder(const QString& userConfig, const std::filesystem::path& folder) {
  if (!QDir().mkpath(QFileInfo(userConfig).absolutePath())) return false;
  QSaveFile file(userConfig);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&file);
  out << "# Carpeta de ORQ Regional elegida por el usuario\n"
      << kFolderKey << '=' << QString::fromStdString(folder.string()) << '\n';
  out.flush();
  return file.commit();
}

FolderSources CurrentFolderSources() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return {qEnvironmentVariable("ORQ_HOME"), "/etc/orq-regional/orq.conf", config + "/orq-regional/orq.conf",
          QCoreApplication::applicationDirPath(), data + "/orq"};
}

std::filesystem::path ResolveProgramFolder(const FolderSources& sources) {
  if (!sources.home.isEmpty()) return pathOf(sources.home);
  for (const QString& config : {sources.machineConfig, sources.userConfig})
    if (const QString folder = ConfiguredFolder(config); !folder.isEmpty()) return pathOf(folder);
  if (!sources.executableFolder.isEmpty() && tools::holdsTables(pathOf(sources.executableFolder)))
    return pathOf(sources.executableFolder);
  return pathOf(sources.userData);
}

}  // namespace orq::shell
