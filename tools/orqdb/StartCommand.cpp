// orqdb start: the program's start-up on an installation, without windows. Every message the
// start-up shows is printed as one line, "caption: text"; questions are answered Yes.
#include <QCoreApplication>
#include <iostream>

#include "store/UdmReg.h"
#include "tools/orqdb/Commands.h"
#include "tools/orqdb/PrintingPrompter.h"

namespace orq::tools {

int startCommand(const Args& args) {
  expectArgs(args, 1, 1, "orqdb start DIR");
  CommandLine line;
  QCoreApplication application(line.argc, line.argv);
  PrintingPrompter prompter;
  store::Tdm dm(args[0], prompter);
  const bool ranToEnd = dm.dmCreate();
  dm.dmDestroy();
  return ranToEnd ? 0 : 1;
}

}  // namespace orq::tools
