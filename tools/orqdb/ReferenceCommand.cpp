// orqdb referencias: an installation's reference tables brought up to a new set of rows.
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "tools/orqdb/Commands.h"
#include "tools/orqdb/ReferenceUpdate.h"
#include "tools/orqdb/ShippedReferences.h"

namespace orq::tools {
namespace fs = std::filesystem;

// The first argument is the installation folder; each later argument is a CSV file whose stem
// picks the table, matched without regard to case, so prov.csv and PROV.csv both name prov.
int referencesCommand(const Args& args) {
  if (args.size() < 2) throw UsageError{"orqdb referencias DIR FILE..."};
  // Every file is read and checked against its table before any table changes.
  std::vector<CheckedReferences> sets;
  for (size_t i = 1; i < args.size(); ++i) {
    const fs::path file = args[i];
    const ReferenceTable* table = findReferenceTable(file.stem().string());
    if (!table) {
      std::string names;
      for (const auto& t : referenceTables()) names += " " + t.name + ".csv";
      // The message lists the file name each known table expects, such as " prov.csv nac.csv".
      throw std::invalid_argument(file.string() + " names no reference table; they are:" + names);
    }
    const std::vector<DemoRow> rows = readReferenceRows(file);
    try {
      sets.push_back(checkReferenceRows(args[0], *table, rows));
    } catch (const std::invalid_argument& e) {
      // The error is rethrown with the file's path in front, so a bad column, value or code names
      // the file that caused it.
      throw std::invalid_argument(file.string() + ": " + e.what());
    }
  }
  // Writing starts only once every file has passed its check, so a bad file leaves the
  // installation's tables as they were.
  for (const auto& set : sets) {
    const ReferenceTable* table = set.table;
    const ReferenceUpdate update = replaceReferenceRows(args[0], set);
    // written counts the set's rows, removed the rows deleted, and kept the rows the set left out
    // that stay because a request still uses their code.
    std::cout << table->file << ": rows of the file " << update.written << ", removed " << update.removed
              << ", kept in use " << update.kept.size() << '\n';
    for (const auto& kept : update.kept)
      std::cout << table->file << ": kept " << kept.code << " " << kept.description << " (used in " << kept.usedBy
                << ")\n";
  }
  return 0;
}

}  // namespace orq::tools
