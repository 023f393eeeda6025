// orqdb commands over the dBase engine.
#include "tools/orqdb/Commands.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "base/FolderFile.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/Table.h"
#include "store/sql/LocalSql.h"
#include "tools/orqdb/Csv.h"
#include "tools/orqdb/Installation.h"

namespace orq::tools {
namespace fs = std::filesystem;
using dbf::OpenMode;
using dbf::Table;
using dbf::Value;

namespace {

bool isDbfName(const fs::path& p) { return equalsNoCase(p.extension().string(), ".dbf"); }

// The tables named by a DIR|FILE argument: every .dbf of a folder, in name order, or the file.
std::vector<fs::path> tablesOf(const std::string& target) {
  if (!fs::is_directory(target)) return {folderFile(fs::path(target))};
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(target))
    if (entry.is_regular_file() && isDbfName(entry.path())) tables.push_back(entry.path());
  std::sort(tables.begin(), tables.end());
  return tables;
}

uint32_t parseRecno(const std::string& text) {
  size_t used = 0;
  unsigned long n = 0;
  try {
    n = std::stoul(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || n == 0 || n > 0xFFFFFFFFul) throw std::invalid_argument("not a record number: " + text);
  return static_cast<uint32_t>(n);
}

// Applies FIELD=VALUE assignments to `values`; every one is checked before anything is written.
void assign(const Table& table, const Args& assignments, size_t first, std::vector<Value>& values) {
  for (size_t i = first; i < assignments.size(); ++i) {
    const std::string& a = assignments[i];
    const size_t eq = a.find('=');
    if (eq == std::string::npos) throw std::invalid_argument("expected FIELD=VALUE, got: " + a);
    const int column = table.fieldIndex(a.substr(0, eq));
    if (column < 0) throw std::invalid_argument("no column named " + a.substr(0, eq) + " in " + table.path().filename().string());
    values[size_t(column)] = dbf::parseValue(table.fields()[size_t(column)], std::string_view(a).substr(eq + 1));
  }
}

}  // namespace

void expectArgs(const Args& args, size_t least, size_t most, const char* usage) {
  if (args.size() < least || args.size() > most) throw UsageError{usage};
}

int installCommand(const Args& args) {
  constexpr const char* usage = "orqdb install DIR [--legacy | --oficina C_REG C_REGP NOMBRE]";
  expectArgs(args, 1, 5, usage);
  if (args.size() == 5 && args[1] == "--oficina") {
    const OfficeCodes office{args[2], args[3], args[4]};
    if (const std::string fault = officeCodesFault(office); !fault.empty()) throw std::invalid_argument(fault);
    installOffice(args[0], office);
    return 0;
  }
  if (args.size() > 2 || (args.size() == 2 && args[1] != "--legacy")) throw UsageError{usage};
  installTables(args[0], args.size() == 2 ? InstallKind::Legacy : InstallKind::Current);
  return 0;
}

int schemaCommand(const Args& args) {
  expectArgs(args, 1, 1, "orqdb schema FILE");
  Table table(args[0], OpenMode::Shared);
  for (const auto& f : table.fields())
    std::cout << f.name << ' ' << static_cast<char>(f.type) << ' ' << int(f.length) << ' ' << int(f.decimals) << '\n';
  return 0;
}

int dumpCommand(const Args& args) {
  expectArgs(args, 1, 2, "orqdb dump FILE [--deleted]");
  const bool withDeleted = args.size() == 2;
  if (withDeleted && args[1] != "--deleted") throw UsageError{"orqdb dump FILE [--deleted]"};
  Table table(args[0], OpenMode::Shared);
  std::vector<std::string> row;
  if (withDeleted) row.push_back("");
  for (const auto& f : table.fields()) row.push_back(f.name);
  writeCsvRow(std::cout, row);
  table.scan([&](uint32_t, const dbf::RecordView& view) {
    if (view.deleted() && !withDeleted) return true;
    row.clear();
    if (withDeleted) row.push_back(view.deleted() ? "*" : "");
    for (size_t i = 0; i < table.fields().size(); ++i) row.push_back(dbf::formatValue(table.fields()[i], view.value(i)));
    writeCsvRow(std::cout, row);
    return true;
  });
  return 0;
}

int checkCommand(const Args& args) {
  expectArgs(args, 1, 1, "orqdb check DIR|FILE");
  bool healthy = true;
  for (const auto& file : tablesOf(args[0])) {
    std::vector<std::string> problems;
    try {
      // Opened to report only: a change a dead writer left open is found, not repaired.
      problems = Table(file, OpenMode::Shared, dbf::Upkeep::ReportOnly).check();
    } catch (const dbf::DbfError& e) {
      problems.push_back(e.what());
    }
    for (const auto& line : problems) std::cout << line << '\n';
    healthy = healthy && problems.empty();
  }
  return healthy ? 0 : 1;
}

int repairCommand(const Args& args) {
  expectArgs(args, 1, 1, "orqdb repair DIR|FILE");
  for (const auto& file : tablesOf(args[0])) {
    const bool interrupted = Table(file, OpenMode::Shared, dbf::Upkeep::ReportOnly).header().transactionOpen;
    const auto table = Table::openWaiting(file, OpenMode::Shared);  // repairs an interrupted change
    const std::string name = table->path().filename().string();
    if (interrupted) std::cout << name << ": interrupted change repaired\n";
    if (table->reindex()) std::cout << name << ": index regenerated\n";
  }
  return 0;
}

int reindexCommand(const Args& args) {
  expectArgs(args, 1, 1, "orqdb reindex DIR|FILE");
  for (const auto& file : tablesOf(args[0])) {
    Table table(file, OpenMode::Exclusive);
    if (table.reindex()) std::cout << table.path().filename().string() << ": index regenerated\n";
  }
  return 0;
}

int packCommand(const Args& args) {
  expectArgs(args, 1, 1, "orqdb pack FILE");
  Table table(args[0], OpenMode::Exclusive);
  if (table.pack()) std::cout << table.path().filename().string() << ": packed, " << table.recordCount() << " records\n";
  return 0;
}

int putCommand(const Args& args) {
  if (args.size() < 2) throw UsageError{"orqdb put FILE FIELD=VALUE..."};
  Table table(args[0], OpenMode::Shared);
  std::vector<Value> values(table.fields().size());
  assign(table, args, 1, values);
  std::cout << table.append(values) << '\n';
  return 0;
}

int setCommand(const Args& args) {
  if (args.size() < 3) throw UsageError{"orqdb set FILE RECNO FIELD=VALUE..."};
  Table table(args[0], OpenMode::Shared);
  const uint32_t recno = parseRecno(args[1]);
  table.lockRecord(recno);  // refused while a workstation edits the record
  std::vector<Value> values = table.read(recno).values;
  assign(table, args, 2, values);
  table.update(recno, values);
  return 0;
}

int deleteCommand(const Args& args) {
  expectArgs(args, 2, 2, "orqdb delete FILE RECNO");
  Table table(args[0], OpenMode::Shared);
  table.setDeleted(parseRecno(args[1]), true);
  return 0;
}

// A query prints its rows as dump does; other statements print nothing. A refused statement
// throws SqlError, whose message main prints.
int sqlCommand(const Args& args) {
  expectArgs(args, 2, 2, "orqdb sql DIR \"STATEMENT\"");
  const sql::ResultSet result = sql::LocalSql(args[0]).select(args[1]);
  if (result.columns.empty()) return 0;
  std::vector<std::string> row;
  for (const auto& column : result.columns) row.push_back(column.name);
  writeCsvRow(std::cout, row);
  for (const auto& values : result.rows) {
    row.clear();
    for (size_t i = 0; i < values.size(); ++i)
      row.push_back(dbf::formatValue({result.columns[i].name, result.columns[i].type}, values[i]));
    writeCsvRow(std::cout, row);
  }
  return 0;
}

}  // namespace orq::tools
