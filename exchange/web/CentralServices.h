// The central office's SOAP services with their fixed paths, operations and parameters:
// payment slips (BoletaSoap), procedures (TramPerSoap), security codes (ActualizaSegurSoap),
// rejection reasons (ORQService) and fingerprint verification (BioORQ). Every call builds a
// new client; every failure throws WebError with its cause.
#pragma once

#include "exchange/web/SoapClient.h"

namespace orq::exchange::web {

class BoletaSoap {
 public:
  explicit BoletaSoap(const WebSite& site) : soap_(site, "/boletasvc/service.asmx") {}
  // The procedure paid with the slip by that document; 0 or less: none.
  qint64 GetPedidoByBoletaDoc(const QString& c_boleta, qint64 n_doc) const;
  QString GetFechaByBoleta(const QString& c_boleta) const;

 private:
  SoapClient soap_;
};

class TramPerSoap {
 public:
  explicit TramPerSoap(const WebSite& site) : soap_(site, "/trampersvc/tramper.asmx") {}
  // The procedure's data text (name=value items, each ended by "|").
  QString GetPedidoByTram(const QString& c_tped, qint64 c_pedido, qint64 n_doc, QString& errorDesc) const;

 private:
  SoapClient soap_;
};

class ActualizaSegurSoap {
 public:
  explicit ActualizaSegurSoap(const WebSite& site) : soap_(site, "/ActualizaSegurSVC/ActualizaSegur.asmx") {}
  // 1 or more when the code was changed.
  qint64 ActualizarCodSegur(qint64 c_pedorq, qint64 c_regorq, const QString& c_segur_actual,
                            const QString& c_segur_nuevo) const;

 private:
  SoapClient soap_;
};

class ORQService {
 public:
  explicit ORQService(const WebSite& site) : soap_(site, "/ORQSVC/ORQService.asmx") {}
  QString ObtenerMotivoRechazoOficial(qint64 c_ped, qint64 c_reg) const;
  QString ObtenerMotivoRechazoPrivado(qint64 c_ped, qint64 c_reg) const;

 private:
  SoapClient soap_;
};

class BioORQ {
 public:
  explicit BioORQ(const WebSite& site) : soap_(site, "/BioORQ/BioORQ.asmx") {}
  // The verification identifier of the clerk whose print this is; 0 or less: not verified.
  qint64 VerificarHuella(const QString& AppId, const QString& WSQBase64) const;
  qint32 VerificarHuellaPuntaje(const QString& AppId, const QString& WSQBase64) const;

 private:
  SoapClient soap_;
};

}  // namespace orq::exchange::web
