// The application object of Vadelo. Every window runs its clerk's actions guarded; this is
// the last resort behind them: an error that still escapes an event handler (a paint, a
// timer, a slot nobody guarded) goes to the general error report, and the program runs on
// instead of ending with the clerk's unsaved work.
#pragma once

#include <QApplication>

#include "base/Prompter.h"

namespace orq::shell {

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv, Prompter& prompter);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void report(const QString& text);

  Prompter& prompter_;
  bool reporting_ = false;
};

}  // namespace orq::shell
