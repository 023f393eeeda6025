// orqdb verificar: the card or document rules on one image file, for the clerks' IT support
// checking scans. Prints the message the clerk would see (nothing when the file passes).
#include <iostream>

#include "imaging/checks/ImageRules.h"
#include "tools/orqdb/Commands.h"

namespace orq::tools {

int verifyCommand(const Args& args) {
  constexpr const char* usage = "orqdb verificar ficha|documentacion FILE";
  expectArgs(args, 2, 2, usage);
  if (args[0] != "ficha" && args[0] != "documentacion") throw UsageError{usage};
  const auto image = imaging::readImageProperties(args[1]);
  if (!image) {
    std::cerr << "orqdb: " << args[1] << ": no such file\n";  // the rules fail it without a message
    return 1;
  }
  const QString message = args[0] == "ficha" ? imaging::cardRuleFailure(*image) : imaging::documentRuleFailure(*image);
  if (message.isEmpty()) return 0;
  std::cout << message.toStdString() << '\n';
  return 1;
}

}  // namespace orq::tools
