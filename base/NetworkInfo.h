// NetworkInfo: the workstation's network adapters, for the identification lines of an
// outgoing request package. One entry per adapter that has an IP address, in the order the
// system lists them, ";" between entries: its hardware address, its first IP address (IPv4
// before IPv6) and the machine's DNS host name. The loopback interface is not an adapter of
// the office network and is left out.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orq {

struct NetworkAdapters {
  QString macs, ips, hosts;
};

struct NetworkAdapter {
  QString hardwareAddress;
  QStringList addresses;  // as the system lists them
  bool loopback = false;
};

NetworkAdapters NetworkInfo();
// The same walk over given adapters and host name.
NetworkAdapters NetworkInfo(const QList<NetworkAdapter>& adapters, const QString& hostName);

}  // namespace orq
