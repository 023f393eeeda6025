// Runs a clerk's action from an event handler: a rule's silent abort ends it quietly, any
// other error goes to the application's general error report, and nothing escapes into the
// event loop.
#pragma once

#include <exception>
#include <functional>

#include "base/Prompter.h"
#include "store/DataSet.h"

namespace orq::widgets {

inline bool runGuarded(Prompter& prompter, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const store::Abort&) {
  } catch (const std::exception& error) {
    prompter.report(QString::fromStdString(error.what()));
  }
  return false;
}

}  // namespace orq::widgets
