// orqdb: the table tool of ORQ Regional, for administrators, the demo and the checks.
#include <iostream>
#include <map>
#include <stdexcept>

#include "tools/orqdb/Commands.h"

namespace {

// The same text goes to standard output for --help and to standard error for a missing or unknown
// command.
constexpr const char* kUsage =
    "usage: orqdb COMMAND ...\n"
    "       orqdb --help | --version\n"
    "  install DIR [--legacy]           a new installation with every table and demo rows;\n"
    "                                   --legacy: as an older version left it\n"
    "  install DIR --oficina C_REG C_REGP NOMBRE\n"
    "                                   a new office's installation, as the program's offer\n"
    "                                   makes it: its codes and name, the reference rows of\n"
    "                                   /usr/share/orq-regional/referencias, no demo rows\n"
    "  schema FILE                      one line per column: NAME TYPE LENGTH DECIMALS\n"
    "  dump FILE [--deleted]            records as CSV\n"
    "  check DIR|FILE                   report damage, changing nothing; exit 1 when there is\n"
    "                                   any\n"
    "  repair DIR|FILE                  repair what check reports: interrupted changes and\n"
    "                                   indexes\n"
    "  reindex DIR|FILE                 regenerate production indexes\n"
    "  pack FILE                        remove deleted records\n"
    "  put FILE FIELD=VALUE...          append a record\n"
    "  set FILE RECNO FIELD=VALUE...    change record RECNO\n"
    "  delete FILE RECNO                mark record RECNO deleted\n"
    "  referencias DIR FILE...          replace the rows of DIR's reference tables (prov, nac,\n"
    "                                   tdoc, tdel, expp) by those of each FILE, named after its\n"
    "                                   table (prov.csv: a first line of column names, then\n"
    "                                   one row each); a code still used by a request is kept\n"
    "                                   and reported; the program's own set is in\n"
    "                                   /usr/share/orq-regional/referencias\n"
    "  sql DIR \"STATEMENT\"              run SQL on the tables of DIR; a query prints CSV\n"
    "  start DIR                        run the program's start-up on DIR without windows\n"
    "  verificar ficha|documentacion FILE\n"
    "                                   the card or document image rules on FILE: prints the\n"
    "                                   message a clerk would see; exit 1 when it fails\n"
    "  imprimir DIR oficio|ficha|comprobante|contestacion C_PED --pdf FILE [--imagen BMP]\n"
    "                                   the request's printed document as a PDF file\n"
    "  escanear DIR ficha|documento OUTFILE\n"
    "                                   one page from the scanner with DIR's Huella.INI or\n"
    "                                   Docu.INI, saved as a card or a one-page document;\n"
    "                                   exit 0 when it passes the card or document rule\n"
    "  send DIR ped|pedp C_PED [--yes]  send one request as its window's \"&Enviar\" does;\n"
    "                                   questions answered No (Yes with --yes); exit 0 when sent\n"
    "  receive DIR                      one reception run of the central office's answers;\n"
    "                                   printing goes to PDF files in DIR/impresiones/;\n"
    "                                   exit 0 when no message failed\n"
    "  estado DIR web|mail|certificados the central-status window's query: prints its listing\n"
    "                                   and messages, moves the request states as it does;\n"
    "                                   exit 0 when the lists came (or the request went)\n"
    "  calidad IMAGE...                 the NFIQ grade of each 8-bit grey finger image (PNG,\n"
    "                                   BMP, TIFF; 500 ppi): FILE, grade, status and quality\n"
    "                                   text, tab-separated; exit 0 when every file was read\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace orq::tools;
  // Each command name maps to a handler that receives the arguments after the name and returns the
  // process's exit code; a name absent from this map is refused with the usage text.
  const std::map<std::string, int (*)(const Args&)> commands = {
      {"install", installCommand}, {"schema", schemaCommand}, {"dump", dumpCommand},
      {"check", checkCommand},     {"reindex", reindexCommand}, {"pack", packCommand},
      {"repair", repairCommand},
      {"put", putCommand},         {"set", setCommand},         {"delete", deleteCommand},
      {"sql", sqlCommand},         {"start", startCommand},     {"verificar", verifyCommand},
      {"send", sendCommand},       {"receive", receiveCommand},
      {"imprimir", printCommand},  {"escanear", scanCommand},   {"estado", statusCommand},
      {"calidad", qualityCommand}, {"referencias", referencesCommand},
  };
  // With no arguments first is empty, so neither flag matches and the check below prints the usage
  // and exits with 2.
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (first == "--version") {
    // ORQ_VERSION is not defined in this file, so it must come from an included header or the
    // build.
    std::cout << "orqdb (ORQ Regional) " << ORQ_VERSION << '\n';
    return 0;
  }
  // Exit codes: 0 when the command succeeds, 1 when it fails or throws, and 2 for a usage mistake.
  if (argc < 2 || !commands.count(argv[1])) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    // Args holds argv[2] onward, so "orqdb dump X.DBF --deleted" passes {"X.DBF", "--deleted"}.
    return commands.at(argv[1])(Args(argv + 2, argv + argc));
  } catch (const UsageError& e) {
    // UsageError carries its text in a member named what, not in a what() method; it is caught
    // before std::exception so a usage mistake exits with 2, not 1.
    std::cerr << "usage: " << e.what << '\n';
    return 2;
  } catch (const std::exception& e) {
    // Any other standard exception prints its message after "orqdb: " and exits with 1.
    std::cerr << "orqdb: " << e.what() << '\n';
    return 1;
  }
}
