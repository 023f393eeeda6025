#include "shell/GuardedApplication.h"

#include <QScopeGuard>

#include "store/DataSet.h"

namespace orq::shell {

GuardedApplication::GuardedApplication(int& argc, char** argv, Prompter& prompter)
    : QApplication(argc, argv), prompter_(prompter) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const store::Abort&) {
    // A rule's refusal has said why already.
  } catch (const std::exception& error) {
    report(QString::fromStdString(error.what()));
  } catch (...) {
    report("Error inesperado del programa");
  }
  return false;
}

// The report's message box runs events of its own; an error among them (the same failing
// paint again) is not stacked on top of the box already shown.
void GuardedApplication::report(const QString& text) {
  if (reporting_) return;
  reporting_ = true;
  const auto done = qScopeGuard([this] { reporting_ = false; });
  prompter_.report(text);
}

}  // namespace orq::shell
