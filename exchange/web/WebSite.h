// Where the central office's web services live, how long the program waits for them and
// which certificate authority of the office it trusts besides the system's (the setting
// imapCA, shared with the mail connections) when they are reached over HTTPS, and the office's
// proxy they are reached through, as the status pages are.
// The built-in values serve the central office's own network; an installation that reaches
// the services elsewhere says so in the program folder's Vadelo.INI, section [WebServices]:
//   Host=http://servicios.orq-central.test      (scheme, host and port, no final "/"; https://…)
//   Namespace=http://servicios.orq-central.test/ (default: Host followed by "/")
//   TimeoutSeconds=30                            (1 to 600)
#pragma once

#include <QNetworkProxy>
#include <QString>
#include <optional>

#include "store/UdmReg.h"

namespace orq::exchange::web {

struct WebSite {
  QString host = "http://servicios.orq-central.test";
  QString nameSpace = "http://servicios.orq-central.test/";
  // A call whose server sends nothing for this long ends with an error; a call that goes on
  // trickling ends at four times this.
  int timeoutSeconds = 30;
  QString officeCaFile;  // may be empty
  std::optional<QNetworkProxy> proxy;  // the office's proxy (the settings' http_proxy...), if any

  // Vadelo.INI of the data module's program folder, and its office CA setting.
  static WebSite Read(store::Tdm& dm);
};

}  // namespace orq::exchange::web
