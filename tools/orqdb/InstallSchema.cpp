// Column layouts of every table the program works on. Widths that the program does not fix
// are chosen to hold the values the office uses: small integers are 4-digit numerics,
// request and body numbers 8 digits, other numbers 10 digits.
#include "tools/orqdb/InstallSchema.h"

namespace orq::tools {
namespace {

using dbf::FieldDef;
using dbf::FieldType;

FieldDef chr(const char* name, int width) { return {name, FieldType::Character, uint8_t(width), 0}; }
FieldDef num(const char* name, int width) { return {name, FieldType::Numeric, uint8_t(width), 0}; }
FieldDef smallint(const char* name) { return num(name, 4); }
FieldDef date(const char* name) { return {name, FieldType::Date, 8, 0}; }
FieldDef logical(const char* name) { return {name, FieldType::Logical, 1, 0}; }
FieldDef blob(const char* name) { return {name, FieldType::Binary, 10, 0}; }

std::vector<FieldDef> names(std::initializer_list<const char*> list, int width) {
  std::vector<FieldDef> fields;
  for (const char* n : list) fields.push_back(chr(n, width));
  return fields;
}

void add(std::vector<FieldDef>& to, const std::vector<FieldDef>& more) { to.insert(to.end(), more.begin(), more.end()); }

std::vector<FieldDef> officialRequestFields() {
  std::vector<FieldDef> f = {num("C_PED", 8), chr("C_SEXO", 1), chr("C_TDOC", 2), smallint("C_NAC"),
                             smallint("C_PROV"), smallint("C_ORG"), date("F_PED"), chr("X_SEC", 40),
                             chr("X_DOM", 80), smallint("C_CODPOS"), chr("X_LOC", 40), chr("X_DELITO", 80),
                             num("N_PRONT", 10)};
  add(f, names({"X_APE1", "X_APE2", "X_NOM1", "X_NOM2", "X_NOM3"}, 15));
  add(f, {date("F_NAC"), smallint("N_EDAD"), num("N_DOC", 10), smallint("C_PROVCI")});
  add(f, names({"X_NOMPADR1", "X_NOMPADR2", "X_NOMPADR3", "X_APEMADR1", "X_APEMADR2", "X_NOMMADR1", "X_NOMMADR2",
                "X_NOMMADR3"},
               15));
  add(f, {logical("M_ENVIADO"), logical("M_CONTESTA"), chr("X_OBS", 250), blob("B_HUELLA"), smallint("C_REG"),
          blob("B_RESP"), num("N_EXPE", 10), date("F_CON"), smallint("C_PRIOR"), chr("N_CAUSA", 15), chr("C_EST", 1),
          smallint("C_TDEL"), chr("C_CARPED", 1), chr("C_CLASDER", 5), chr("C_CLASIZQ", 5), logical("M_EXCART51"),
          logical("M_TOMA_KVT"), logical("M_ESPECIAL"), logical("M_MENOR"), chr("X_RECHAZO", 225),
          chr("C_VERSION", 10), num("N_REF", 10), chr("C_PREFIJO", 20), chr("C_SUFIJO", 20)});
  return f;
}

std::vector<FieldDef> personalRequestFields() {
  std::vector<FieldDef> f = {num("C_PED", 8), chr("C_SEXO", 1), chr("C_TDOC", 2), smallint("C_NAC"),
                             smallint("C_PROV_S"), date("F_PED"), chr("X_DOM_S", 50), smallint("C_CODPOS_S"),
                             chr("X_LOC_S", 30)};
  add(f, names({"X_APE1", "X_APE2", "X_NOM1", "X_NOM2", "X_NOM3"}, 15));
  add(f, {date("F_NAC"), num("N_DOC", 10)});
  add(f, names({"X_NOMPADR1", "X_NOMPADR2", "X_NOMPADR3", "X_APEMADR1", "X_APEMADR2", "X_NOMMADR1", "X_NOMMADR2",
                "X_NOMMADR3"},
               15));
  add(f, {chr("X_OBS", 50), smallint("C_REG"), num("N_EXPE", 10), chr("C_EST", 1), chr("C_RECHAZO", 18),
          chr("N_CERT", 18), smallint("C_PRIOR"), date("F_CON"), chr("C_EXPP", 2), chr("C_TPED", 1), chr("C_RES", 1),
          num("N_RECIBO_E", 10), num("N_RECIBO_M", 10), smallint("C_BANCO"), chr("C_PREFIJO", 20),
          chr("C_SUFIJO", 20), chr("C_TRAM", 1), chr("C_LOGIN", 10), chr("X_OAPE", 15), chr("C_CLASDER", 5),
          chr("C_CLASIZQ", 5), logical("M_EXCART51"), chr("X_RECHAZO", 225), date("F_PAGO"), chr("C_PAGO", 32),
          chr("C_PAGO_DOMIC", 32), chr("C_SEGUR", 10), num("VERIF_ID", 8), chr("F_CAPTURA", 20),
          chr("C_VERSION", 10)});
  return f;
}

InstalledTable table(const char* file, std::vector<FieldDef> fields, const char* tagField) {
  InstalledTable t{file, {dbf::DbfLevel::DBase4, std::move(fields), {}}};
  if (tagField) t.design.tags.push_back({tagField, tagField});
  return t;
}

}  // namespace

std::vector<InstalledTable> installSchema() {
  return {
      table("sec.dbf", {chr("C_SEC", 10), num("N_SEC", 10)}, "C_SEC"),
      table("org.DBF", {num("C_ORG", 8), chr("X_ORG", 80), chr("X_DOM", 80), chr("X_LOC", 40), smallint("C_CODPOS"),
                        smallint("C_PROV")},
            "C_ORG"),
      table("prov.DBF", {smallint("C_PROV"), chr("X_PROV", 40)}, "C_PROV"),
      table("PED.DBF", officialRequestFields(), "C_PED"),
      table("nac.DBF", {smallint("C_NAC"), chr("X_NAC", 40)}, "C_NAC"),
      table("tdoc.DBF", {chr("C_TDOC", 2), chr("X_TDOC", 30), smallint("C_EXPORT")}, "C_TDOC"),
      table("sexo.DBF", {chr("C_SEXO", 1), chr("X_SEXO", 15)}, nullptr),
      table("prior.DBF", {smallint("C_PRIOR"), chr("X_PRIOR", 30)}, "C_PRIOR"),
      table("Pedp.DBF", personalRequestFields(), "C_PED"),
      table("sup.dbf", {num("C_PED", 8), smallint("C_REG"), chr("X_APE1", 15), chr("X_APE2", 15), chr("X_NOM1", 15),
                        chr("X_NOM2", 15), chr("X_NOM3", 15), smallint("C_PROV")},
            "C_PED"),
      table("Est.DBF", {chr("C_EST", 1), chr("X_EST", 30)}, nullptr),
      table("expp.dbf", {chr("C_EXPP", 2), chr("X_EXPP", 40)}, "X_EXPP"),
      table("res.dbf", {chr("C_RES", 1), chr("X_RES", 40)}, "C_RES"),
      table("usu.dbf", {chr("C_LOGIN", 10), chr("X_USU", 80), chr("C_CLAVE", 10)}, "C_LOGIN"),
      table("estcent.DBF", {chr("C_ESTCENT", 10), chr("X_ESTCENT", 80)}, "C_ESTCENT"),
      table("tdel.dbf", {smallint("C_TDEL"), chr("N_LEY", 10), chr("N_ART", 10), chr("N_INC", 3), chr("X_TDEL", 254),
                         smallint("C_TDEL_P")},
            "C_TDEL"),
      table("tram.dbf", {chr("C_TRAM", 1), chr("C_PRIOR", 1), chr("X_TRAM", 15)}, "C_TRAM"),
      table("amb.dbf", {chr("C_AMB", 20), chr("X_AMB", 254)}, "C_AMB"),
      table("carped.DBF", {chr("C_CARPED", 1), chr("X_CARPED", 30)}, "C_CARPED"),
      table("url.DBF", {smallint("N_PRIOR"), chr("X_URL", 40)}, "N_PRIOR"),
  };
}

}  // namespace orq::tools
