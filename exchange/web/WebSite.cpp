#include "exchange/web/WebSite.h"

#include <QSettings>

#include "base/FolderFile.h"

namespace orq::exchange::web {

WebSite WebSite::Read(const std::filesystem::path& programFolder) {
  WebSite site;
  const std::filesystem::path ini = folderFile(programFolder, "Vadelo.INI");
  if (!std::filesystem::exists(ini)) return site;
  QSettings settings(QString::fromStdString(ini.string()), QSettings::IniFormat);
  settings.beginGroup("WebServices");
  const QString host = settings.value("Host").toString().trimmed();
  if (!host.isEmpty()) {
    site.host = host.endsWith('/') ? host.chopped(1) : host;
    site.nameSpace = site.host + "/";
  }
  const QString nameSpace = settings.value("Namespace").toString().trimmed();
  if (!nameSpace.isEmpty()) site.nameSpace = nameSpace;
  bool isNumber = false;
  const int timeout = settings.value("TimeoutSeconds").toString().trimmed().toInt(&isNumber);
  if (isNumber && timeout >= 1 && timeout <= 600) site.timeoutSeconds = timeout;
  return site;
}

}  // namespace orq::exchange::web
