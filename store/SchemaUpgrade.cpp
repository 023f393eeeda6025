// The upgrade steps, in their order, and the widenings.
#include "store/SchemaUpgrade.h"

#include <QString>

#include "base/FolderFile.h"
#include "store/dbf/Table.h"
#include "store/sql/LocalSql.h"

namespace orq::store {
namespace {

// One column added by the upgrade; steps run in array order, and upgradeColumns lists them in that
// same order.
struct Step {
  const char* file;    // as the ALTER statement names it
  const char* column;
  const char* type;
  bool setFalse;       // existing rows get false instead of null
  const char* failure; // message shown when the step fails; null: the error propagates
};

// A step with a null failure lets its error stop the whole upgrade, so later steps and all
// widenings do not run; a step with a message is reported and the loop goes on. Several columns
// appear twice, once for ped.dbf and once for pedp.dbf, each checked on its own table.
constexpr Step kSteps[] = {
    {"ped.dbf", "C_PREFIJO", "CHAR(20)", false, nullptr},
    {"ped.dbf", "C_SUFIJO", "CHAR(20)", false, nullptr},
    {"ped.dbf", "C_VERSION", "CHAR(10)", false, nullptr},
    {"pedp.dbf", "C_VERSION", "CHAR(10)", false, nullptr},
    {"pedp.dbf", "F_CAPTURA", "CHAR(20)", false, nullptr},
    {"pedp.dbf", "VERIF_ID", "NUMERIC(8)", false, nullptr},
    {"pedp.dbf", "C_SEGUR", "CHAR(10)", false, "Error al actualizar esquema: tabla pedp campo C_SEGUR"},
    {"pedp.dbf", "C_PAGO_DOMIC", "CHAR(32)", false, "Error al actualizar esquema: tabla pedp campo C_PAGO_DOMIC"},
    {"pedp.dbf", "C_PAGO", "CHAR(32)", false, "Error al actualizar esquema: tabla pedp campo C_PAGO"},
    {"pedp.dbf", "F_PAGO", "Date", false, "Error al actualizar esquema: tabla pedp campo F_PAGO"},
    {"pedp.dbf", "X_RECHAZO", "CHAR(225)", false, "Error al actualizar esquema: tabla pedp campo X_RECHAZO"},
    {"ped.dbf", "X_RECHAZO", "CHAR(225)", false, "Error al actualizar esquema: tabla ped campo X_RECHAZO"},
    {"ped.dbf", "M_MENOR", "BOOLEAN", true, "Error al actualizar esquema: tabla ped campo M_MENOR"},
    {"ped.dbf", "M_TOMA_KVT", "BOOLEAN", true, "Error al actualizar esquema: tabla ped campo M_TOMA_KVT"},
    {"ped.dbf", "M_ESPECIAL", "BOOLEAN", true, "Error al actualizar esquema: tabla ped campo M_ESPECIAL"},
    {"pedp.dbf", "C_CLASDER", "CHAR(5)", false, "Error al actualizar esquema: tabla pedp campo c_clasder"},
    {"pedp.dbf", "C_CLASIZQ", "CHAR(5)", false, "Error al actualizar esquema: tabla pedp campo c_clasizq"},
    {"ped.dbf", "C_CLASDER", "CHAR(5)", false, "Error al actualizar esquema: tabla ped campo c_clasder"},
    {"ped.dbf", "C_CLASIZQ", "CHAR(5)", false, "Error al actualizar esquema: tabla ped campo c_clasizq"},
    {"ped.dbf", "M_EXCART51", "BOOLEAN", true, "Error al actualizar esquema: tabla ped campo m_excart51"},
    {"pedp.dbf", "M_EXCART51", "BOOLEAN", true, "Error al actualizar esquema: tabla pedp campo M_EXCART51"},
    {"pedp.dbf", "C_PREFIJO", "CHAR(20)", false, nullptr},
    {"pedp.dbf", "C_SUFIJO", "CHAR(20)", false, nullptr},
    {"ped.dbf", "C_EST", "CHAR(1)", false, nullptr},
    {"ped.dbf", "C_TDEL", "numeric(4)", false, nullptr},
    {"pedp.dbf", "C_TRAM", "char(1)", false, nullptr},
    {"pedp.dbf", "C_LOGIN", "char(10)", false, nullptr},
    {"ped.dbf", "C_CARPED", "CHAR(1)", false, nullptr},
    {"pedp.dbf", "X_OAPE", "CHAR(15)", false, nullptr},
};

// A column whose width goes from oldWidth to newWidth, e.g. N_CAUSA in PED.DBF from 8 to 15.
struct Widening {
  const char* file;
  const char* column;
  uint8_t oldWidth, newWidth;
};

constexpr Widening kWidenings[] = {
    {"PED.DBF", "N_CAUSA", 8, 15},
    {"SUP.DBF", "C_PED", 5, 8},
    {"SUP.DBF", "C_REG", 3, 4},
};

// Opens the table shared only to read its field list; a negative index means the column is absent.
bool hasColumn(const std::filesystem::path& folder, const char* file, const char* column) {
  dbf::Table table(folderFile(folder, file), dbf::OpenMode::Shared);
  return table.fieldIndex(column) >= 0;
}

// Read under a shared open: a widened installation is never taken from the other
// workstations that have the table open.
bool hasOldWidth(const std::filesystem::path& folder, const Widening& w) {
  dbf::Table table(folderFile(folder, w.file), dbf::OpenMode::Shared);
  const int column = table.fieldIndex(w.column);
  // A missing column or any width other than oldWidth, such as one already at newWidth, means
  // there is nothing to widen, so a later start leaves the table alone.
  return column >= 0 && table.fields()[size_t(column)].length == w.oldWidth;
}

void addColumn(sql::LocalSql& sql, const Step& step) {
  // The UPDATE runs only after the ALTER returned; if the ALTER throws, the UPDATE is skipped.
  sql.execute(QString::asprintf("ALTER TABLE \"%s\" ADD %s %s", step.file, step.column, step.type).toStdString());
  if (step.setFalse)
    sql.execute(QString::asprintf("UPDATE %s SET %s = FALSE", step.file, step.column).toStdString());
}

}  // namespace

std::vector<UpgradeColumn> upgradeColumns() {
  std::vector<UpgradeColumn> columns;
  // Copies only file and column, in step order.
  for (const Step& step : kSteps) columns.push_back({step.file, step.column});
  return columns;
}

// One engine instance serves every ALTER and UPDATE; the column checks open each table directly.
void upgradeSchema(const std::filesystem::path& folder, Prompter& prompter) {
  sql::LocalSql sql(folder);
  for (const Step& step : kSteps) {
    if (!step.failure) {
      if (!hasColumn(folder, step.file, step.column)) addColumn(sql, step);
      continue;
    }
    try {
      // The check and the add share one try, so a failure of either is reported with the step's
      // message.
      if (!hasColumn(folder, step.file, step.column)) addColumn(sql, step);
    } catch (const std::exception&) {
      prompter.message(step.failure);
    }
  }
  for (const Widening& w : kWidenings) {
    // Only a table still at the old width is opened exclusively through openWaiting, which waits
    // for other workstations to let it go.
    if (!hasOldWidth(folder, w)) continue;
    dbf::Table::openWaiting(folderFile(folder, w.file), dbf::OpenMode::Exclusive)->widenColumn(w.column, w.oldWidth, w.newWidth);
  }
}

}  // namespace orq::store
