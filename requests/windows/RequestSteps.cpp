#include "requests/windows/RequestSteps.h"

#include "base/FolderFile.h"
#include "widgets/Guarded.h"
#include "widgets/NotAvailable.h"

namespace orq::requests {

bool savedBeforeCapture(store::Tdm& dm, store::DataSet& request) {
  if (request.state() == store::DataSetState::Browse) return true;
  // A permission left over from a save refused before it was consumed must not let this one through.
  dm.PostPermitted = false;
  widgets::runGuarded(dm.prompter(), [&] { request.post(); });
  return false;
}

void chooseFingerprints(store::Tdm& dm, QMenu& menu, QWidget& button, const std::function<void()>& card) {
  if (!dm.LiveScanEnabled) return card();
  menu.popup(button.mapToGlobal(QPoint(0, button.height())));
}

bool requestFileExists(store::Tdm& dm, const QString& prefix) {
  const QString name = dm.RequestFileName(prefix);
  return !name.isEmpty() && std::filesystem::exists(folderFile(dm.folder(), name.toStdString()));
}

void showRejection(Prompter& prompter, const QString& reason) {
  if (reason.isEmpty()) return widgets::notAvailable(prompter, "Motivo del Rechazo");
  prompter.show("Motivo del Rechazo", reason, PromptButtons::Ok);
}

void askCentralStatus(store::Tdm& dm, store::DataSet& request) {
  if (request["N_EXPE"].asInteger() < 1)
    return dm.prompter().message("Sin número de expte. no se puede consultar el estado");
  widgets::notAvailable(dm.prompter(), "Estado de los pedidos en ORQ Central");
}

ReceptionPause::ReceptionPause(store::Tdm& dm, Afterwards afterwards)
    : timer_(dm.timer()), switchOn_(afterwards == Afterwards::SwitchOn || dm.timer().isActive()) {
  timer_.stop();
}

ReceptionPause::~ReceptionPause() {
  if (switchOn_ && timer_.interval() > 0) timer_.start();
}

}  // namespace orq::requests
