#include "central/SlipOperations.h"

#include "base/BusyCursor.h"
#include "exchange/web/CentralServices.h"
#include "exchange/web/ProcedureData.h"
#include "store/FieldValues.h"

namespace orq::central {

using exchange::web::WebError;
using store::DataSetState;

SlipOperations::SlipOperations(store::Tdm& dm, std::function<bool()> comparar)
    : dm_(dm), comparar_(std::move(comparar)) {}

bool SlipOperations::procesar_boleta(const QString& code) {
  store::DataSet& pedp = *dm_.pedp;
  // The request is put into edit only by its window's navigator, through the edit rules:
  // a request that is not being edited takes nothing from a slip.
  if (pedp.state() != DataSetState::Edit && pedp.state() != DataSetState::Insert) return false;
  const QString kind = code.mid(1, 1);
  if (kind.isEmpty() || !dm_.tram->locate({"C_TRAM"}, {kind})) {
    dm_.prompter().message("Error: No se pudo encontrar el tipo de tramite");
    return false;
  }
  pedp["C_TRAM"].setValue(kind);
  pedp["C_PRIOR"].setValue((*dm_.tram)["C_PRIOR"].value());
  if (kind != "6") {
    pedp["C_BANCO"].setValue(2);
    if (dm_.CheckSlipData)
      if (const std::optional<QDate> paid = obtener_fecha_pago(code)) pedp["F_PAGO"].setValue(*paid);
  } else {
    pedp["C_BANCO"].clear();
    pedp["F_PAGO"].clear();
  }
  return true;
}

std::optional<QDate> SlipOperations::obtener_fecha_pago(const QString& code) {
  BusyCursor busy;
  try {
    const QString answer = exchange::web::BoletaSoap(site()).GetFechaByBoleta(code);
    if (answer.isEmpty()) return std::nullopt;
    const QDate date = QDate::fromString(answer.left(10), "dd/MM/yyyy");
    if (date.isValid()) return date;
  } catch (const WebError&) {
  }
  dm_.prompter().message("ERROR al intentar obtener la fecha del pago.");
  return std::nullopt;
}

requests::SlipCheck::SlipRecord SlipOperations::obtener_datos_boleta(const QString& code,
                                                                     const QVariant& documentNumber) {
  BusyCursor busy;
  store::DataSet& pedBol = *dm_.PedBol;
  if (!pedBol.active()) pedBol.open();
  while (!pedBol.isEmpty()) {
    pedBol.first();
    pedBol.remove();
  }
  const qint64 document = documentNumber.toLongLong();
  qint64 procedure = 0;
  try {
    procedure = exchange::web::BoletaSoap(site()).GetPedidoByBoletaDoc(code, document);
  } catch (const WebError&) {
    return {-1, "Error al intentar obtener el código de la boleta."};
  }
  if (procedure <= 0) return {0, {}};
  QString reply;
  try {
    QString errorDesc;
    reply = exchange::web::TramPerSoap(site()).GetPedidoByTram("I", procedure, document, errorDesc);
  } catch (const WebError&) {
    dm_.prompter().message("Error al solicitar los datos de la boleta.");
    return {-1, {}};
  }
  if (reply.size() < 2) {
    dm_.prompter().message("Error: La respuesta a la solicitud de datos de la boleta esta vacia.");
    return {-1, {}};
  }
  const QStringList items = exchange::web::SplitProcedureData(reply);
  if (items.size() < 2) return {-1, {}};
  return fillPedBol(items);
}

requests::SlipCheck::SlipRecord SlipOperations::fillPedBol(const QStringList& items) {
  store::DataSet& pedBol = *dm_.PedBol;
  pedBol.insert();
  try {
    for (const auto& field : pedBol.fields()) {
      if (field->role() != store::FieldRole::Data) continue;
      const std::optional<QString> value = exchange::web::ProcedureValue(items, field->name());
      if (value && !value->isEmpty()) field->setValue(ProcedureFieldValue(*field, *value));
    }
    pedBol.post();
  } catch (const store::DataSetError&) {
    pedBol.cancel();
    return {-1, "Error al decodificar datos de la boleta"};
  }
  return {1, {}};
}

bool SlipOperations::comparar_boleta(const QString& code, const QVariant& surname, const QVariant& birthDate,
                                     const QVariant& documentNumber, const QVariant& firstName) {
  store::DataSet& pedBol = *dm_.PedBol;
  if (code.isEmpty() || !pedBol.active() || pedBol.isEmpty()) return true;
  pedBol.first();
  return pedBol["x_ape1"].asString().contains(surname.toString().trimmed()) &&
         pedBol["x_nom1"].asString().contains(firstName.toString().trimmed()) &&
         store::valuesMatch(pedBol["f_nac"].value(), birthDate, false, false) &&
         store::valuesMatch(pedBol["n_doc"].value(), documentNumber, false, false);
}

QVariant ProcedureFieldValue(const store::DataField& field, const QString& text) {
  // A date-time column's text may carry the time of day, which the column does not keep.
  if (field.kind() == store::FieldKind::Date && text.size() > 10 && text.at(10) == ' ') return text.left(10);
  return text;
}

}  // namespace orq::central
