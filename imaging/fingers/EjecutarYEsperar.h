// Running an outside program and waiting for it (the live-scan capture programs, the WSQ
// converter) while the windows keep repainting but take no input.
#pragma once

#include <QString>

namespace orq {

enum class ShowState {
  Normal,  // the program's output goes where ours does
  Hidden,  // its output is discarded
};

// Starts `program` with `arguments` (split as a shell would split them, quotes grouping
// blanks) in the program's own folder and waits until it ends. True when it could be
// started; its exit code is not examined. A command line (program, blank, arguments) of
// more than 511 characters is not run: false.
bool EjecutarYEsperar(const QString& program, const QString& arguments, ShowState show);

}  // namespace orq
