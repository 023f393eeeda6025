// Run and wait. With an application object the wait runs a local event loop that leaves
// out user input, so windows repaint and timers fire but no click or key reaches them
// meanwhile; without one (tools, tests) it simply blocks.
#include "imaging/fingers/EjecutarYEsperar.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include "base/OfficeBusy.h"

namespace orq {
namespace {
constexpr int kLongestCommandLine = 511;
}

bool EjecutarYEsperar(const QString& program, const QString& arguments, ShowState show) {
  if (program.size() + 1 + arguments.size() > kLongestCommandLine) return false;
  QProcess process;
  process.setProgram(program);
  process.setArguments(QProcess::splitCommand(arguments));
  process.setWorkingDirectory(QFileInfo(program).absolutePath());
  if (show == ShowState::Normal) {
    process.setProcessChannelMode(QProcess::ForwardedChannels);
  } else {
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
  }
  process.start();
  if (!process.waitForStarted(-1)) return false;
  if (QCoreApplication::instance()) {
    const OfficeBusy waiting;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  } else {
    process.waitForFinished(-1);
  }
  return true;
}

}  // namespace orq
