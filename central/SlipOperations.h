// The data module's payment-slip operations over the central office's services: the slip
// code entered in a personal request (procesar_boleta), its payment date
// (obtener_fecha_pago), the request record attached to a slip (obtener_datos_boleta, into
// the memory table PedBol) and the comparison of that record with the current request
// (comparar_boleta). They are also the pre-send check's view of the slip services.
#pragma once

#include <QDate>
#include <functional>
#include <optional>

#include "exchange/web/WebSite.h"
#include "requests/SlipCheck.h"
#include "store/UdmReg.h"

namespace orq::central {

class SlipOperations : public requests::SlipCheck {
 public:
  // `comparar`: the comparison window (TFCompPedBol.Comparar), once the windows exist.
  SlipOperations(store::Tdm& dm, std::function<bool()> comparar = {});

  // Fills the personal request being edited (edit or insert state) from the slip; false,
  // changing nothing, when it is not being edited.
  bool procesar_boleta(const QString& code);
  std::optional<QDate> obtener_fecha_pago(const QString& code);
  SlipRecord obtener_datos_boleta(const QString& code, const QVariant& documentNumber) override;
  bool comparar_boleta(const QString& code, const QVariant& surname, const QVariant& birthDate,
                       const QVariant& documentNumber, const QVariant& firstName) override;
  bool Comparar() override { return comparar_ && comparar_(); }

  void setComparar(std::function<bool()> comparar) { comparar_ = std::move(comparar); }
  // The web site as the settings give it now: a changed proxy or CA file counts at the next call.
  exchange::web::WebSite site() const { return exchange::web::WebSite::Read(dm_); }

 private:
  // Fills the empty PedBol from the procedure's items; -1 with the failure text when a value
  // does not convert (the record is then dropped).
  SlipRecord fillPedBol(const QStringList& items);

  store::Tdm& dm_;
  std::function<bool()> comparar_;
};

// A column's value from the procedure data text: dates may carry a time after a blank.
QVariant ProcedureFieldValue(const store::DataField& field, const QString& text);

}  // namespace orq::central
