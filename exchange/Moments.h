// How the mail exchange writes a moment into its log and journal lines: the program's short
// date and the workstation's long time, "dd/MM/yyyy HH:mm:ss", read from the program clock.
#pragma once

#include <QDateTime>
#include <QString>

#include "base/Clock.h"
#include "base/UConfigRegional.h"

namespace orq::exchange {

inline QString MomentText(const QDateTime& moment = Clock::now()) {
  return FormatShortDate(moment.date()) + " " + moment.time().toString("HH:mm:ss");
}

}  // namespace orq::exchange
