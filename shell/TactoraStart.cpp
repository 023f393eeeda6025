// Tactora's start-up, in the order the set-up program needs: the device layer runs for the
// whole program, the splash shows while the data module checks and opens the tables, and the
// configuration window, with the readers' panel below its settings, closes the splash when it
// first shows.
#include "shell/TactoraStart.h"

#include <QApplication>

#include "base/BusyCursor.h"
#include "base/UConfigRegional.h"
#include "imaging/livescan/FingerScan.h"
#include "imaging/windows/ReaderPanel.h"
#include "imaging/windows/UConfigLiveScan.h"
#include "shell/FolderOfferDialogs.h"
#include "shell/GuardedApplication.h"
#include "shell/ProgramStart.h"
#include "shell/QtSpanish.h"
#include "store/UdmReg.h"
#include "widgets/Artwork.h"
#include "widgets/MessageBoxPrompter.h"
#include "widgets/USplash.h"
#include "widgets/WindowPlacement.h"

namespace orq::shell {

int RunTactora(int argc, char** argv) {
  FixRegionalFormats();
  widgets::MessageBoxPrompter prompter;
  GuardedApplication application(argc, argv, prompter);
  InstallQtSpanish(application);
  const widgets::WindowPlacement placement(widgets::WindowPlacement::userSizesFile());
  QApplication::setWindowIcon(widgets::ProgramIcon());
  BusyCursor::show() = [](bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
  const imaging::FingerScanRun deviceLayer;
  // The offer on a folder without tables comes before the splash, which would hide it.
  FolderOfferDialogs questions;
  const std::optional<std::filesystem::path> agreed = StartFolder(questions);
  if (!agreed) return 0;
  const std::filesystem::path folder = *agreed;

  widgets::TFSplash splash;
  splash.ShowCentred();
  splash.repaint();
  QApplication::processEvents();

  // The data module's own hooks stay empty: no reception, no transport, no other window.
  store::Tdm dm(folder, prompter);
  if (!dm.dmCreate()) return 1;
  if (dm.terminateRequested()) return 0;

  imaging::TFConfigLiveScan window(dm, folder);
  window.AgregarSeccion(new imaging::ReaderPanel);
  window.CerrarAlMostrar(&splash);
  QObject::connect(&window, &QDialog::finished, &application, [] { QCoreApplication::exit(0); });
  window.show();
  return QApplication::exec();
}

}  // namespace orq::shell
