#include "shell/ProgramStart.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QScopeGuard>
#include <QUrl>

#include "base/BusyCursor.h"
#include "base/UConfigRegional.h"
#include "imaging/livescan/FingerScan.h"
#include "requests/RequestRules.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "shell/FolderOfferDialogs.h"
#include "shell/GuardedApplication.h"
#include "shell/ProgramWindows.h"
#include "shell/QtSpanish.h"
#include "shell/SingleInstance.h"
#include "shell/UMenuReg.h"
#include "store/windows/FReindex.h"
#include "widgets/Artwork.h"
#include "widgets/MessageBoxPrompter.h"
#include "widgets/ModalWindowWaits.h"
#include "widgets/UListado.h"
#include "widgets/WindowPlacement.h"

namespace orq::shell {

namespace {

store::DataModuleHooks dataModuleHooks(TFMenu& menu, ProgramWindows& windows) {
  store::DataModuleHooks hooks;
  hooks.reindexAll = [](store::Tdm& dm) { store::TFReindex::run(dm); };
  hooks.receptionDisabled = [&menu] { return menu.ReceptionSwitch().isChecked(); };
  hooks.createTransport = [&windows](store::Tdm& dm) { CreateTransport(windows, dm); };
  // Nothing is received before the mail module exists (the data module is not ready yet).
  hooks.receiveAnswers = [&windows] {
    if (windows.Mail) windows.Mail->Receiving.RecibirCorreo();
  };
  hooks.purgeDeletedItems = [&windows] {
    if (windows.Mail) windows.Mail->Desktop.PurgeDeletedItems();
  };
  hooks.offenceButtonEnabled = [&windows](bool enabled) {
    if (windows.Requests.Ped) windows.Requests.Ped->setOffenceButtonEnabled(enabled);
  };
  hooks.openDocument = [](const QString& path) {
    const QUrl url(path);
    QDesktopServices::openUrl(url.scheme().size() > 1 ? url : QUrl::fromLocalFile(path));
  };
  // Ends the message loop without closing the windows: a refused start runs no purge.
  hooks.terminate = [] { QCoreApplication::exit(0); };
  return hooks;
}

}  // namespace

int RunVadelo(int argc, char** argv) {
  FixRegionalFormats();
  widgets::MessageBoxPrompter prompter;
  GuardedApplication application(argc, argv, prompter);
  InstallQtSpanish(application);
  const widgets::WindowPlacement placement(widgets::WindowPlacement::userSizesFile());
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setApplicationDisplayName(kApplicationTitle);
  QApplication::setWindowIcon(widgets::ProgramIcon());
  BusyCursor::show() = [](bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
  FolderOfferDialogs questions;
  const std::optional<std::filesystem::path> folder = StartFolder(questions);
  if (!folder) return 0;
  if (!QDir::setCurrent(QString::fromStdString(folder->string()))) {
    prompter.error("No existe la carpeta del programa: " + QString::fromStdString(folder->string()));
    return 1;
  }
  return RunProgram(*folder, prompter);
}

int RunProgram(const std::filesystem::path& folder, Prompter& prompter) {
  const widgets::ModalWindowWaits modalWindowsWait;
  UserSession session;
  TFMenu menu(prompter, session);
  widgets::TFListado listado;
  SingleInstance instance(folder);
  if (!instance.IsFirst()) menu.EarlyExit = true;
  if (menu.EarlyExit) return 0;
  QObject::connect(&instance, &SingleInstance::ShowRequested, &menu, [&menu] {
    menu.setWindowState((menu.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    menu.show();
    menu.raise();
    menu.activateWindow();
  });

  ProgramWindows windows;
  windows.Listado = &listado;
  store::Tdm dm(folder, prompter, dataModuleHooks(menu, windows));
  // The failure was shown; the rest of the start, the windows and the close's purge are skipped.
  if (!dm.dmCreate()) return 1;
  // The live-scan readers capture for the rest of the run, from before the windows that take
  // their images exist, and are closed when the program ends. Only the first instance opens
  // them (a second would take the virtual reader's socket away from it), and only a start
  // that succeeded: looking for readers runs the event loop for a moment. ScannerConfig.CFG
  // is read from the current directory, the program folder.
  imaging::FingerScanRun liveScan;
  windows.Slips = std::make_unique<central::SlipOperations>(dm);
  requests::RequestRules requestRules(
      dm, {[&windows] { return windows.Requests.PedP && windows.Requests.PedP->isVisible(); },
           [&session] { return session.CurrentLogin; }, windows.Slips.get()});
  windows.Rules = &requestRules;
  // The windows go before the rules and the data module whose tables they show.
  const auto closeWindows = qScopeGuard([&windows] { windows = {}; });
  CreateWindows(windows, dm, menu);
  if (dm.terminateRequested()) return 0;
  menu.show();
  // Start-up timing (bench/): end once the first display has run, without the close's purge.
  if (qEnvironmentVariableIsSet("ORQ_QUIT_AFTER_SHOW"))
    QMetaObject::invokeMethod(&menu, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  const int result = QApplication::exec();
  // The end of the run, however the loop ended (the menu, the close box, the desktop logging
  // out): the reception timer stops and the desktop mail client empties what it moved to the trash.
  dm.dmDestroy();
  session = {};
  return result;
}

}  // namespace orq::shell
