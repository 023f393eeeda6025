#include "exchange/web/OfficeProxy.h"

#include "base/EncryptIt.h"

namespace orq::exchange::web {

OfficeProxy OfficeProxy::Read(store::Tdm& dm) {
  OfficeProxy proxy;
  proxy.host = dm.GetAmb("http_proxy");
  proxy.port = dm.GetAmbDef("http_port", "80");
  proxy.user = dm.GetAmb("proxy_user").trimmed();
  const QString stored = dm.GetAmb("proxy_pass").trimmed();
  if (!stored.isEmpty()) proxy.password = DecryptProxy(stored, proxy.user);
  return proxy;
}

std::optional<QNetworkProxy> OfficeProxy::network() const {
  if (host.trimmed().isEmpty()) return std::nullopt;
  bool isNumber = false;
  const int number = port.trimmed().toInt(&isNumber);
  return QNetworkProxy(QNetworkProxy::HttpProxy, host.trimmed(),
                       static_cast<quint16>(isNumber && number > 0 && number < 65536 ? number : 80), user, password);
}

}  // namespace orq::exchange::web
