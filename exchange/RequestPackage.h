// Sending a request to the central office: the preconditions and questions of an official
// request (enviar_pedido), of a personal request (enviar_pedido_p) and of a personal
// correction (enviar_correccion_p), the package files (ped.dat, huella.tif or huella.zip, the
// documentation's docu.tif, in this process's own work folder), the one call to the
// transport, and the record marked sent only once the transport has accepted the message.
// enviar_conf sends the confirmation.
//
// Operations of the data module, on its current official or personal request; they take no
// arguments and show every outcome to the clerk. Each returns true when the message left and
// the request was marked sent (the windows ignore it; the command-line send reports it).
#pragma once

#include <functional>
#include <optional>

#include "base/NetworkInfo.h"
#include "exchange/USMime.h"
#include "store/HeldRequest.h"
#include "store/RecordHold.h"
#include "store/UdmReg.h"

namespace orq::exchange {

class RequestPackage {
 public:
  // `identity`: the workstation's network identity for personal packages (NetworkInfo).
  RequestPackage(store::Tdm& dm, TSMime& transport, std::function<NetworkAdapters()> identity = [] { return NetworkInfo(); });

  bool enviar_pedido();
  bool enviar_pedido_p();
  bool enviar_correccion_p();
  void enviar_conf();

 private:
  bool browsingWithNumber(store::DataSet& requests);
  // Shows why the request is not sent.
  bool refuse(const QString& text);
  bool exists(const QString& name) const;
  std::filesystem::path path(const QString& name) const;
  // A file of the package being made, and its name as the transport takes it.
  std::filesystem::path packaged(const char* name) const;
  bool isPackaged(const char* name) const;
  QString attachment(const char* name) const;
  void copy(const QString& from, const char* to) const;
  void remove(std::initializer_list<const char*> names) const;
  // The documentation file `documents`, when there is one, copied as the package's docu.tif;
  // true when copied.
  bool copyDocuments(const QString& documents) const;
  void dropPackageFiles() const;
  void write(const char* name, const QByteArray& bytes) const;
  // Marks the request sent ("E"; an official one also M_ENVIADO) as the program's own save.
  bool markSent(store::DataSet& requests, store::HeldRequest& held, bool official);
  bool send(const QString& recipientsKey, const QString& subject, const QStringList& attachments);

  store::Tdm& dm_;
  TSMime& transport_;
  std::function<NetworkAdapters()> identity_;
};

}  // namespace orq::exchange
