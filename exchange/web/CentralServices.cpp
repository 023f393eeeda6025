#include "exchange/web/CentralServices.h"

#include <limits>

namespace orq::exchange::web {
namespace {

QString number(qint64 value) { return QString::number(value); }

}  // namespace

qint64 BoletaSoap::GetPedidoByBoletaDoc(const QString& c_boleta, qint64 n_doc) const {
  return soap_.NumberResult("GetPedidoByBoletaDoc", {{"c_boleta", c_boleta}, {"n_doc", number(n_doc)}});
}

QString BoletaSoap::GetFechaByBoleta(const QString& c_boleta) const {
  return soap_.Result("GetFechaByBoleta", {{"c_boleta", c_boleta}});
}

QString TramPerSoap::GetPedidoByTram(const QString& c_tped, qint64 c_pedido, qint64 n_doc, QString& errorDesc) const {
  const SoapOutputs outputs = soap_.Call(
      "GetPedidoByTram", {{"c_tped", c_tped}, {"c_pedido", number(c_pedido)}, {"n_doc", number(n_doc)}, {"errorDesc", errorDesc}});
  errorDesc = outputs.value("errorDesc");
  return outputs.value("GetPedidoByTramResult");
}

qint64 ActualizaSegurSoap::ActualizarCodSegur(qint64 c_pedorq, qint64 c_regorq, const QString& c_segur_actual,
                                              const QString& c_segur_nuevo) const {
  return soap_.NumberResult("ActualizarCodSegur", {{"c_pedorq", number(c_pedorq)},
                                                   {"c_regorq", number(c_regorq)},
                                                   {"c_segur_actual", c_segur_actual},
                                                   {"c_segur_nuevo", c_segur_nuevo}});
}

QString ORQService::ObtenerMotivoRechazoOficial(qint64 c_ped, qint64 c_reg) const {
  return soap_.Result("ObtenerMotivoRechazoOficial", {{"c_ped", number(c_ped)}, {"c_reg", number(c_reg)}});
}

QString ORQService::ObtenerMotivoRechazoPrivado(qint64 c_ped, qint64 c_reg) const {
  return soap_.Result("ObtenerMotivoRechazoPrivado", {{"c_ped", number(c_ped)}, {"c_reg", number(c_reg)}});
}

qint64 BioORQ::VerificarHuella(const QString& AppId, const QString& WSQBase64) const {
  return soap_.NumberResult("VerificarHuella", {{"AppId", AppId}, {"WSQBase64", WSQBase64}});
}

qint32 BioORQ::VerificarHuellaPuntaje(const QString& AppId, const QString& WSQBase64) const {
  const qint64 score = soap_.NumberResult("VerificarHuellaPuntaje", {{"AppId", AppId}, {"WSQBase64", WSQBase64}});
  if (score < std::numeric_limits<qint32>::min() || score > std::numeric_limits<qint32>::max())
    throw WebError("Respuesta SOAP no válida: puntaje fuera de rango");
  return static_cast<qint32>(score);
}

}  // namespace orq::exchange::web
