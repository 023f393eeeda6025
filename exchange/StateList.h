// The central office's lists of request states (the EstOfi.DAT and EstPriv.DAT answer
// files, and the same lists from its status pages): one request per line, "number;state|file".
// Reading never fails: a line that does not carry a positive request number is skipped, and
// the parts a line lacks are reported as absent.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace orq::exchange {

struct StateLine {
  int number = 0;
  std::optional<QString> state;       // between the first ";" and the first "|"
  std::optional<QString> fileNumber;  // after the first "|"
};

struct StateList {
  enum class Kind { Lines, NoRequests, ServiceFailed };
  Kind kind = Kind::Lines;
  std::vector<StateLine> lines;
};

// `text`: the whole file or page, lines ended by CR LF or LF.
StateList ParseStateList(const QString& text);
std::optional<StateLine> ParseStateLine(const QString& line);

}  // namespace orq::exchange
