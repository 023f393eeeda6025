/*
 * These are the steps the request windows' actions share. Each one works on the shared Tdm and the
 * current request record and speaks to the clerk only through the prompter. ReceptionPause ties
 * the reception timer to a scope, so every way out of an action, including an exception, restores
 * the timer.
 */
#include "requests/windows/RequestSteps.h"

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "widgets/Guarded.h"
#include "widgets/NotAvailable.h"

namespace orq::requests {

bool savedBeforeCapture(store::Tdm& dm, store::DataSet& request) {
  if (request.state() == store::DataSetState::Browse) return true;
  // A permission left over from a save refused before it was consumed must not let this one through.
  dm.PostPermitted = false;
  // The save is only the means of showing the checks' refusal, so the result is false even when
  // the post got through. The clerk then starts the action again.
  widgets::runGuarded(dm.prompter(), [&] { request.post(); });
  return false;
}

bool unsavedRequestSettled(store::Tdm& dm, store::DataSet& request, widgets::DataNavigator& navigator) {
  const auto pending = [&] {
    return request.state() == store::DataSetState::Edit || request.state() == store::DataSetState::Insert;
  };
  if (!pending()) return true;
  switch (dm.prompter().show("Advertencia", "El pedido ha sido modificado. ¿Desea guardarlo?", PromptButtons::YesNoCancel)) {
    // The navigator's buttons are clicked rather than posting directly, so the save runs with the
    // same checks as the navigator's own tick.
    case PromptAnswer::Yes: navigator.click(widgets::NavigatorButton::Post); break;
    case PromptAnswer::No: navigator.click(widgets::NavigatorButton::Cancel); break;
    // Cancel, or a prompt closed any other way, keeps the window open with the edit untouched.
    default: return false;
  }
  // A save that the checks refused leaves the record in edit or insert state, so the answer is
  // still false.
  return !pending();
}

void chooseFingerprints(store::Tdm& dm, QMenu& menu, QWidget& button, const std::function<void()>& card) {
  if (!dm.LiveScanEnabled) return card();
  // The point (0, height) is the button's bottom-left corner, so the menu opens just under the
  // button.
  menu.popup(button.mapToGlobal(QPoint(0, button.height())));
}

bool requestFileExists(store::Tdm& dm, const QString& prefix) {
  const QString name = dm.RequestFileName(prefix);
  // A request without a stored file name is false without looking at the folder.
  return !name.isEmpty() && std::filesystem::exists(folderFile(dm.folder(), name.toStdString()));
}

QString showRejection(store::Tdm& dm, store::DataSet& request, const QString& storedReason,
                      const CentralQueries& central, bool personal) {
  QString reason = storedReason;
  if (reason.isEmpty()) {
    if (!central.motivoRechazo) {
      widgets::notAvailable(dm.prompter(), "Motivo del Rechazo");
      // The empty string tells the caller that no reason was shown.
      return {};
    }
    BusyCursor busy;
    reason = central.motivoRechazo(personal, request["C_PED"].asInteger(), request["C_REG"].asInteger());
  }
  dm.prompter().show("Motivo del Rechazo", reason, PromptButtons::Ok);
  return reason;
}

void askCentralStatus(store::Tdm& dm, store::DataSet& request, const CentralQueries& central, const QString& prefix) {
  if (request["N_EXPE"].asInteger() < 1)
    return dm.prompter().message("Sin número de expte. no se puede consultar el estado");
  if (!central.estadoPelvar) return widgets::notAvailable(dm.prompter(), "Estado de los pedidos en ORQ Central");
  central.estadoPelvar(request["C_PED"].asInteger(), request["N_EXPE"].asInteger(), request["C_REG"].asInteger(), prefix);
}

ReceptionPause::ReceptionPause(store::Tdm& dm, Afterwards afterwards)
    : timer_(dm.timer()), switchOn_(afterwards == Afterwards::SwitchOn || dm.timer().isActive()) {
  timer_.stop();
}

ReceptionPause::~ReceptionPause() {
  if (switchOn_ && timer_.interval() > 0) timer_.start();
}

}  // namespace orq::requests
