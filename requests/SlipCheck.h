// What the pre-send check of a personal request asks of the payment-slip services and of the
// request-versus-slip comparison window. The central-services layer implements it; the
// program wires it into the request rules at start.
#pragma once

#include <QString>
#include <QVariant>

namespace orq::requests {

class SlipCheck {
 public:
  virtual ~SlipCheck() = default;

  struct SlipRecord {
    int result = 0;   // 1 the slip's request record was fetched, 0 no slip for this code and
                      // document, -1 the service failed
    QString failure;  // with -1: what failed (may be empty)
  };
  virtual SlipRecord obtener_datos_boleta(const QString& slipCode, const QVariant& documentNumber) = 0;
  // True when the fetched slip agrees with the request on surname, birth date, document and
  // first name.
  virtual bool comparar_boleta(const QString& slipCode, const QVariant& surname, const QVariant& birthDate,
                               const QVariant& documentNumber, const QVariant& firstName) = 0;
  // The comparison window (`TFCompPedBol`.`Comparar`): true when the clerk decides to send
  // despite the differences.
  virtual bool Comparar() = 0;
};

}  // namespace orq::requests
