// The older layout and the requests it already holds (invented people of the demo office).
#include "tools/orqdb/LegacyInstall.h"

#include <algorithm>

#include "base/FolderFile.h"
#include "store/SchemaUpgrade.h"

namespace orq::tools {
namespace {

InstalledTable& tableNamed(std::vector<InstalledTable>& schema, const std::string& file) {
  for (auto& t : schema)
    if (equalsNoCase(t.file, file)) return t;
  throw std::logic_error("no installed table " + file);
}

dbf::FieldDef& fieldNamed(InstalledTable& table, const std::string& name) {
  for (auto& f : table.design.fields)
    if (f.name == name) return f;
  throw std::logic_error("no column " + name + " in " + table.file);
}

void setRow(std::vector<DemoRow>& rows, const std::string& key, const DemoRow& row) {
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const DemoRow& r) { return r.at("C_SEC") == key; });
  *found = row;
}

}  // namespace

void makeLegacy(std::vector<InstalledTable>& schema, std::map<std::string, std::vector<DemoRow>>& rows) {
  for (const auto& added : store::upgradeColumns()) {
    auto& fields = tableNamed(schema, added.file).design.fields;
    std::erase_if(fields, [&](const dbf::FieldDef& f) { return f.name == added.column; });
  }
  fieldNamed(tableNamed(schema, "PED.DBF"), "N_CAUSA").length = 8;
  fieldNamed(tableNamed(schema, "sup.dbf"), "C_PED").length = 5;
  fieldNamed(tableNamed(schema, "sup.dbf"), "C_REG").length = 3;

  rows["amb.dbf"].push_back({{"C_AMB", "pop3Pass"}, {"X_AMB", "Clave-Aldoria7"}});
  rows["PED.DBF"] = {
      {{"C_PED", "1"}, {"C_REG", "12"}, {"C_ORG", "1"}, {"F_PED", "02/03/2009"}, {"X_APE1", "VELARDI"},
       {"X_NOM1", "ORESTE"}, {"C_SEXO", "M"}, {"N_CAUSA", "1234/08"}, {"M_ENVIADO", "True"}, {"M_CONTESTA", "True"},
       {"F_CON", "20/03/2009"}},
      {{"C_PED", "2"}, {"C_REG", "12"}, {"C_ORG", "2"}, {"F_PED", "05/03/2009"}, {"X_APE1", "QUINTERAL"},
       {"X_APE2", "D'ARVO"}, {"X_NOM1", "LISANDRA"}, {"C_SEXO", "F"}, {"N_CAUSA", "77-A/09"}, {"M_ENVIADO", "True"},
       {"M_CONTESTA", "False"}},
      {{"C_PED", "3"}, {"C_REG", "12"}, {"C_ORG", "1"}, {"F_PED", "09/03/2009"}, {"X_APE1", "BRUNETTO"},
       {"X_NOM1", "CASIMIRO"}, {"C_SEXO", "M"}, {"M_ENVIADO", "False"}, {"M_CONTESTA", "False"}},
  };
  rows["Pedp.DBF"] = {
      {{"C_PED", "1"}, {"C_REG", "112"}, {"F_PED", "04/03/2009"}, {"X_APE1", "OLMEDRA"}, {"X_NOM1", "FIDELIA"},
       {"C_SEXO", "F"}, {"C_EST", "C"}, {"F_CON", "18/03/2009"}, {"N_EXPE", "5001"}},
      {{"C_PED", "2"}, {"C_REG", "112"}, {"F_PED", "10/03/2009"}, {"X_APE1", "TARRAGO"}, {"X_NOM1", "ELIAS"},
       {"C_SEXO", "M"}, {"C_EST", "E"}, {"N_EXPE", "5002"}},
  };
  rows["sup.dbf"] = {
      {{"C_PED", "1"}, {"C_REG", "12"}, {"X_APE1", "VELARDE"}, {"X_NOM1", "ORESTES"}},
      {{"C_PED", "2"}, {"C_REG", "12"}, {"X_APE1", "QUINTERAL"}, {"X_NOM1", "LISA"}},
  };
  setRow(rows["sec.dbf"], "ped", {{"C_SEC", "ped"}, {"N_SEC", "3"}});
  setRow(rows["sec.dbf"], "pedp", {{"C_SEC", "pedp"}, {"N_SEC", "2"}});
}

}  // namespace orq::tools
