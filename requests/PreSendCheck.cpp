// validar_pedido_p: what a personal request must pass before it is sent. Every refusal shows
// its message; a failing slip service lets the send go on.
#include "requests/RecordChecks.h"
#include "requests/RequestRules.h"

namespace orq::requests {

bool RequestRules::validar_pedido_p() {
  store::DataSet& pedp = *dm_.pedp;
  Prompter& prompter = dm_.prompter();
  const bool exempt = pedp["C_TRAM"].asString() == "6";
  // An exempt request (procedure kind 6) passes only with priority code 3, the one its message
  // calls five days.
  if (exempt && (pedp["C_PRIOR"].isNull() || pedp["C_PRIOR"].asInteger() != 3)) {
    prompter.message("Los exentos deben tener prioridad 5 Dias.");
    return false;
  }
  // No minor allowance applies here, so the person must be 16 to 99 by ageByRule.
  if (!birthDateAccepted(prompter, pedp["F_NAC"].value(), false)) return false;
  if (!requiredFieldsPresent(dm_, pedp,
                             {{"C_TDOC", "Tipo de Documento"},
                              {"C_SEXO", "Sexo"},
                              {"C_NAC", "Nacionalidad"},
                              {"F_PED", "Fecha del Pedido"},
                              {"X_APE1", "Apellido"},
                              {"X_NOM1", "Nombre"},
                              {"N_DOC", "Número de Documento"},
                              {"F_NAC", "Fecha de Nacimiento"},
                              {"C_PRIOR", "Prioridad"},
                              {"C_TRAM", "Tipo de Trámite"}}))
    return false;
  // Even when the setting requires a payment date, an exempt request never needs one.
  if (dm_.GetAmb("m_fecpago") == "S" && !exempt && !requiredFieldsPresent(dm_, pedp, {{"F_PAGO", "Fecha de Pago"}}))
    return false;
  if (!pedp["F_PAGO"].isNull()) {
    const QDate paid = pedp["F_PAGO"].asDate(), requested = pedp["F_PED"].asDate();
    if (paid > requested) {  // the same day is accepted
      prompter.message("ERROR: La fecha de pago debe ser anterior a la fecha del pedido");
      return false;
    }
    bool isNumber = false;
    // An empty or non-numeric dias_fpago falls back to 365. With that limit, a payment 365 days
    // before the request passes, while 366 days is refused.
    int limit = dm_.GetAmb("dias_fpago").trimmed().toInt(&isNumber);
    if (!isNumber) limit = 365;
    if (paid.daysTo(requested) > limit) {
      prompter.message("ERROR: La fecha de pago no debe tener más de " + QString::number(limit) + " días");
      return false;
    }
  }
  if (!namesHaveValidLetters(dm_, pedp, kNameFields)) return false;
  // The slip service comes last, so it is consulted only for a request that passed every local
  // check.
  return slipAllowsSending();
}

bool RequestRules::slipAllowsSending() {
  store::DataSet& pedp = *dm_.pedp;
  const QString code = pedp["C_PAGO"].asString();
  // Without slip checking enabled, a slip code, a document number or a slip service, there is
  // nothing to compare, and the send goes on.
  if (!dm_.CheckSlipData || code.trimmed().isEmpty() || pedp["N_DOC"].isNull() || !hooks_.slipCheck) return true;
  SlipCheck& slips = *hooks_.slipCheck;
  const SlipCheck::SlipRecord slip = slips.obtener_datos_boleta(code, pedp["N_DOC"].value());
  // Result 1 means the slip was found. The send goes on if comparar_boleta accepts the fields;
  // Comparar is called only when it does not.
  if (slip.result == 1)
    return slips.comparar_boleta(code, pedp["X_APE1"].value(), pedp["F_NAC"].value(), pedp["N_DOC"].value(),
                                 pedp["X_NOM1"].value()) ||
           slips.Comparar();
  // Result 0 means no matching slip. The clerk decides, and answering Yes cancels the send.
  if (slip.result == 0)
    return dm_.prompter().show("Advertencia",
                               "El Documento del Pedido no corresponde con la Boleta o Boleta Inexistente.\r"
                               "¿Desea cancelar el envío del pedido?",
                               PromptButtons::YesNo) != PromptAnswer::Yes;
  // Any other result is a failure of the service. It is reported, but the send still goes on.
  dm_.prompter().message("ERROR: Al intentar verificar los datos con la boleta.\rMensaje: " + slip.failure);
  return true;
}

}  // namespace orq::requests
