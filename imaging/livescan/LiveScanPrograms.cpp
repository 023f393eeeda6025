// The launches of the live-scan device's external programs.
#include "imaging/livescan/LiveScanPrograms.h"

#include <QFileInfo>
#include <QProcess>

#include "imaging/fingers/EjecutarYEsperar.h"

namespace orq::imaging {

namespace {

void reportNotStarted(Prompter& prompter, const QString& program) {
  prompter.message("Error: no se pudo ejecutar el programa \"" + program + "\"");
}

}  // namespace

// A folder (the live-scan folder alone, when no definition names the program) is no program.
bool ExisteProgramaLiveScan(Prompter& prompter, const QString& program) {
  if (QFileInfo(program).isFile()) return true;
  prompter.message("Error: no existe el programa \"" + program + "\"");
  return false;
}

bool EjecutarProgramaLiveScan(Prompter& prompter, const QString& program, const QString& argument) {
  if (!ExisteProgramaLiveScan(prompter, program)) return false;
  if (EjecutarYEsperar(program, argument, ShowState::Normal)) return true;
  reportNotStarted(prompter, program);
  return false;
}

void IniciarConfiguracionLiveScan(Prompter& prompter, const QString& program) {
  if (!ExisteProgramaLiveScan(prompter, program)) return;
  QProcess process;
  process.setProgram(program);
  process.setWorkingDirectory(QFileInfo(program).absolutePath());
  // A detached program's output goes where ours does.
  if (!process.startDetached()) reportNotStarted(prompter, program);
}

}  // namespace orq::imaging
