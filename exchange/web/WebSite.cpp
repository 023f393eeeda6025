#include "exchange/web/WebSite.h"

#include <QSettings>

#include "base/FolderFile.h"
#include "exchange/trust/ServerTrust.h"
#include "exchange/web/OfficeProxy.h"

namespace orq::exchange::web {

WebSite WebSite::Read(store::Tdm& dm) {
  WebSite site;
  site.officeCaFile = dm.GetAmb(trust::kOfficeCaSetting).trimmed();
  site.proxy = OfficeProxy::Read(dm).network();
  const std::filesystem::path ini = folderFile(dm.folder(), "Vadelo.INI");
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
