// The office's HTTP proxy to the central office's web site (the status pages and the web
// services), as the configuration window stores it: host `http_proxy`, port `http_port`, user
// `proxy_user` and the password in `proxy_pass`, enciphered under the user's name.
#pragma once

#include <QNetworkProxy>
#include <QString>
#include <optional>

#include "store/UdmReg.h"

namespace orq::exchange::web {

struct OfficeProxy {
  QString host;
  QString port;
  QString user;
  QString password;  // deciphered; empty when none is stored or it cannot be read under `user`

  static OfficeProxy Read(store::Tdm& dm);
  // The proxy a call goes through: none without a host; an empty or non-numeric port means 80.
  std::optional<QNetworkProxy> network() const;
};

}  // namespace orq::exchange::web
