// orqdb estado: the central-status window's three queries without the window, for
// administrators at a terminal or a scheduler. The listing (the window's text) and the
// messages are printed; the request tables change as the window changes them, and the journal
// lines the window writes are printed and kept in logp.txt.
#include <QCoreApplication>
#include <iostream>

#include "central/CentralStatus.h"
#include "tools/orqdb/Commands.h"
#include "tools/orqdb/Office.h"
#include "tools/orqdb/PrintingJournal.h"
#include "tools/orqdb/PrintingPrompter.h"

namespace orq::tools {

int statusCommand(const Args& args) {
  const char* usage = "orqdb estado DIR web|mail|certificados";
  expectArgs(args, 2, 2, usage);
  const std::string& query = args[1];
  if (query != "web" && query != "mail" && query != "certificados") throw UsageError{usage};
  CommandLine line;
  QCoreApplication application(line.argc, line.argv);
  PrintingPrompter prompter;
  Office office(args[0], prompter, {});
  if (!office.started) return 1;
  QString listing;
  PrintingJournal journal(args[0]);
  central::CentralStatus status(office.dm, {[&] { listing.clear(); }, [&](const QString& lines) { listing += lines + "\n"; },
                                           [](const QString&) {}, [&journal](const QString& line) { journal.AddLine(line); }});
  if (!status.ApplyProxy()) return 1;
  bool done = false;
  if (query == "web") done = status.EstadoViaWeb();
  else if (query == "certificados") done = status.CertificadosViaWeb();
  else done = status.EstadoViaMail(office.transport);
  std::cout << listing.toStdString() << std::flush;
  return done ? 0 : 1;
}

}  // namespace orq::tools
