#include "base/NetworkInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace orq {
namespace {

QString firstAddress(const QStringList& addresses) {
  for (const QString& address : addresses)
    if (QHostAddress(address).protocol() == QAbstractSocket::IPv4Protocol) return address;
  return addresses.value(0);
}

}  // namespace

NetworkAdapters NetworkInfo(const QList<NetworkAdapter>& adapters, const QString& hostName) {
  QStringList macs, ips, hosts;
  for (const NetworkAdapter& adapter : adapters) {
    if (adapter.loopback || adapter.addresses.isEmpty()) continue;
    macs << adapter.hardwareAddress;
    ips << firstAddress(adapter.addresses);
    hosts << hostName;
  }
  return {macs.join(';'), ips.join(';'), hosts.join(';')};
}

NetworkAdapters NetworkInfo() {
  QList<NetworkAdapter> adapters;
  for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
    NetworkAdapter adapter{system.hardwareAddress(), {}, system.flags().testFlag(QNetworkInterface::IsLoopBack)};
    for (const QNetworkAddressEntry& entry : system.addressEntries()) adapter.addresses << entry.ip().toString();
    adapters << adapter;
  }
  return NetworkInfo(adapters, QHostInfo::localHostName());
}

}  // namespace orq
