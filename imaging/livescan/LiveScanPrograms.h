// Starting the live-scan device's external programs named by its definition: the two capture
// programs, which the caller waits for, and the device's own configuration program, which
// runs on by itself. A program that does not exist is reported to the clerk by its path.
#pragma once

#include <QString>

#include "base/Prompter.h"

namespace orq::imaging {

// Whether `program` is a program file; when not, the clerk gets "Error: no existe el
// programa "<path>"".
bool ExisteProgramaLiveScan(Prompter& prompter, const QString& program);

// Runs `program` with `argument` (one command-line text; quotes group blanks) shown normally
// in its own folder and waits for it to end. A missing program gives "Error: no existe el
// programa "<path>"" and false; one that exists but cannot be started is reported too.
bool EjecutarProgramaLiveScan(Prompter& prompter, const QString& program, const QString& argument);

// Starts the device's configuration program without waiting for it; a missing program gives
// the same message.
void IniciarConfiguracionLiveScan(Prompter& prompter, const QString& program);

}  // namespace orq::imaging
