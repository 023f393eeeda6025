// The navigators' edit rules, window by window.
#include "requests/EditRules.h"

namespace orq::requests {
namespace {

using store::Tdm;

void permitPostOnlyForSave(Tdm& dm, NavigatorAction action) { dm.PostPermitted = action == NavigatorAction::Post; }

NavigatorVerdict refuse(Tdm& dm, const QString& message) {
  // A refused save is no permission for the next save that nobody asked for.
  dm.PostPermitted = false;
  dm.prompter().message(message);
  return NavigatorVerdict::Refuse;
}

// Answer processing edits the same tables: no insert or save while it runs.
bool receivingMail(Tdm& dm, NavigatorAction action) {
  return (action == NavigatorAction::Insert || action == NavigatorAction::Post) && !dm.ReceptionIdle;
}

bool sentAndNotRejected(Tdm& dm) {
  return (*dm.ped)["M_ENVIADO"].asBoolean() && (*dm.ped)["C_EST"].asString() != "R";
}

// What decides whether a request may be edited is the record as it is now: another workstation
// may have sent it, or the central office answered it, since it was read.
void rereadBeforeEdit(store::DataSet& requests, NavigatorAction action) {
  if (action == NavigatorAction::Edit || action == NavigatorAction::Insert) requests.reread();
}

const QString kReceiving = "Advertencia: Se están recibiendo mensajes. \rVuelva a intentar en unos instantes.";

}  // namespace

NavigatorVerdict officialRequestAction(Tdm& dm, NavigatorAction action) {
  permitPostOnlyForSave(dm, action);
  rereadBeforeEdit(*dm.ped, action);
  if (receivingMail(dm, action)) return refuse(dm, kReceiving);
  if (action == NavigatorAction::Edit && sentAndNotRejected(dm))
    return refuse(dm, "No se puede modificar un pedido que ya ha sido enviado");
  return NavigatorVerdict::Proceed;
}

NavigatorVerdict personalRequestAction(Tdm& dm, NavigatorAction action) {
  permitPostOnlyForSave(dm, action);
  rereadBeforeEdit(*dm.pedp, action);
  if (receivingMail(dm, action)) return refuse(dm, kReceiving);
  if (action != NavigatorAction::Edit) return NavigatorVerdict::Proceed;
  const QString state = (*dm.pedp)["C_EST"].asString();
  if (state == "I" || state == "R") return NavigatorVerdict::Proceed;
  if (state != "T" && state != "C" && state != "D")
    return refuse(dm, "El pedido debe estar en Trámite, Contestado o Rechazado");
  if (dm.prompter().show("Advertencia", "¿Desea modificar los datos?", PromptButtons::YesNo) != PromptAnswer::Yes)
    return NavigatorVerdict::Refuse;
  dm.pedp->edit();
  (*dm.pedp)["C_EST"].setValue("D");  // its next send is a correction
  return NavigatorVerdict::Done;
}

NavigatorVerdict aliasAction(Tdm& dm, NavigatorAction action) {
  permitPostOnlyForSave(dm, action);
  rereadBeforeEdit(*dm.ped, action);
  if ((action == NavigatorAction::Edit || action == NavigatorAction::Insert) && sentAndNotRejected(dm))
    return refuse(dm, "No se puede modificar un pedido que ya ha sido enviado. Excepto que este rechazado");
  return NavigatorVerdict::Proceed;
}

NavigatorVerdict bodyAction(Tdm& dm, NavigatorAction action) {
  permitPostOnlyForSave(dm, action);
  return NavigatorVerdict::Proceed;
}

}  // namespace orq::requests
