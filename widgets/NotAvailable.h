// The message for a function that a later version of the program brings.
#pragma once

#include "base/Prompter.h"

namespace orq::widgets {

inline void notAvailable(Prompter& prompter, const QString& caption) {
  prompter.inform(QString("\"%1\" todavía no está disponible en esta versión de ORQ Regional.").arg(caption));
}

}  // namespace orq::widgets
