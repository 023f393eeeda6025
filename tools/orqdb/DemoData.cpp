// The rows every installation starts with, and the demo rows of the fictional regional office
// "Regional Aldoria Norte".
#include "tools/orqdb/DemoData.h"

namespace orq::tools {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

std::vector<DemoRow> codes(const char* key, const char* text, Settings rows) {
  std::vector<DemoRow> result;
  for (auto& [code, description] : rows) result.push_back({{key, code}, {text, description}});
  return result;
}

// A new office's settings: its codes and name, the program's defaults, no addresses yet.
Settings officeSettings(const OfficeCodes& office) {
  return {
      {"c_reg", office.regional},
      {"c_regp", office.personal},
      {"x_reg", office.name},
      {"x_toreg", ""},
      {"x_toregp", ""},
      {"x_msgreg", "PEDIDO OFICIAL"},
      {"x_msgregp", "PEDIDO PERSONAL"},
      {"x_msgexp", "CONTESTACION OFICIAL"},
      {"x_msgexpp", "CONTESTACION PERSONAL"},
      {"x_msgconfp", "CONFIRMACION PERSONAL"},
      {"url_cert", ""},
      {"frec_recep", "5"},
      {"dur_guarda", "15"},
      {"max_contes", "1"},
      {"m_nomi", "N"},
      {"m_domic", "N"},
      {"m_chkdatbol", "S"},
      {"m_fecpago", "S"},
      {"dias_fpago", "365"},
      {"m_segur", "N"},
      {"m_impconfp", "N"},
      {"m_obli_doc", "S"},
      {"m_es_suc", "N"},
      {"LiveScan", "Ninguno"},
      {"AutoAvance", "N"},
      {"crlt_quality", "N"},
      {"flip_hor", "N"},
      {"flip_ver", "N"},
      {"usaOutlook", "N"},
      {"pop3Name", ""},
      {"pop3Port", "110"},
      {"pop3User", ""},
      {"smtpName", ""},
      {"smtpPort", "25"},
      {"userEmail", ""},
      {"emailFwd", ""},
      {"LogOpeMail", "S"},
  };
}

// The demo office's addresses: the central office simulator and the mail server on loopback.
Settings demoSettings() {
  Settings values = officeSettings({"12", "112", "REGIONAL ALDORIA NORTE"});
  const std::map<std::string, std::string> addresses = {
      {"x_toreg", "central@orq-central.test"},  {"x_toregp", "central@orq-central.test"},
      {"url_cert", "http://127.0.0.1:8080/certificados"},
      {"pop3Name", "127.0.0.1"},                 {"pop3User", "regional12"},
      {"smtpName", "127.0.0.1"},                 {"userEmail", "regional12@orq-central.test"},
  };
  for (auto& [key, value] : values)
    if (addresses.count(key)) value = addresses.at(key);
  return values;
}

std::vector<DemoRow> offences() {
  struct Offence { const char* code; const char* law; const char* article; const char* item; const char* text; const char* parent; };
  const Offence list[] = {
      {"100", "", "", "", "DELITOS CONTRA LAS PERSONAS", "0"},
      {"101", "LP 3100", "79", "", "HOMICIDIO SIMPLE", "100"},
      {"102", "LP 3100", "89", "", "LESIONES LEVES", "100"},
      {"200", "", "", "", "DELITOS CONTRA LA PROPIEDAD", "0"},
      {"201", "LP 3100", "162", "", "HURTO", "200"},
      {"202", "LP 3100", "164", "a", "ROBO", "200"},
      {"203", "LP 3100", "172", "", "ESTAFA", "200"},
      {"300", "", "", "", "DELITOS CONTRA LA FE PUBLICA", "0"},
      {"301", "LP 3100", "292", "", "FALSIFICACION DE DOCUMENTOS", "300"},
  };
  std::vector<DemoRow> rows;
  for (const auto& o : list)
    rows.push_back({{"C_TDEL", o.code}, {"N_LEY", o.law}, {"N_ART", o.article}, {"N_INC", o.item},
                    {"X_TDEL", o.text}, {"C_TDEL_P", o.parent}});
  return rows;
}

std::vector<DemoRow> bodies() {
  struct Body { const char* code; const char* name; const char* street; const char* town; const char* zip; const char* province; };
  const Body list[] = {
      {"1", "JUZGADO PENAL Nº 1 DE ALDORIA", "AV. DE LOS TILOS 120", "ALDORIA", "1200", "1"},
      {"2", "JUZGADO CORRECCIONAL Nº 3 DE BRESCANIA", "CALLE MAYOR 45", "PUERTO BRESCA", "2310", "2"},
      {"3", "FISCALIA GENERAL DE CORVALIA", "PLAZA DEL RELOJ 9", "CORVAL", "3400", "3"},
  };
  std::vector<DemoRow> rows;
  for (const auto& b : list)
    rows.push_back({{"C_ORG", b.code}, {"X_ORG", b.name}, {"X_DOM", b.street}, {"X_LOC", b.town},
                    {"C_CODPOS", b.zip}, {"C_PROV", b.province}});
  return rows;
}

}  // namespace

std::map<std::string, std::vector<DemoRow>> officeRows(const OfficeCodes& office) {
  return {
      {"sec.dbf", {{{"C_SEC", "org"}, {"N_SEC", "0"}}, {{"C_SEC", "ped"}, {"N_SEC", "0"}}, {{"C_SEC", "pedp"}, {"N_SEC", "0"}}}},
      {"amb.dbf", codes("C_AMB", "X_AMB", officeSettings(office))},
      {"sexo.DBF", codes("C_SEXO", "X_SEXO", {{"M", "MASCULINO"}, {"F", "FEMENINO"}})},
      {"prior.DBF", codes("C_PRIOR", "X_PRIOR", {{"1", "NORMAL"}, {"2", "URGENTE"}, {"3", "CINCO DIAS"}})},
      {"Est.DBF", codes("C_EST", "X_EST", {{"I", "INGRESADO"}, {"E", "ENVIADO"}, {"T", "EN TRAMITE"}, {"C", "CONTESTADO"},
                                           {"R", "RECHAZADO"}, {"D", "MODIFICADO"}})},
      {"res.dbf", codes("C_RES", "X_RES", {{"S", "SIN ANTECEDENTES"}, {"C", "CON ANTECEDENTES"}})},
      {"carped.DBF", codes("C_CARPED", "X_CARPED", {{"C", "CON CAUSA"}, {"N", "SIN CAUSA"}})},
      {"estcent.DBF", codes("C_ESTCENT", "X_ESTCENT", {{"1", "RECIBIDO EN CENTRAL"}, {"2", "EN BUSQUEDA"},
                                                        {"3", "EN FIRMA"}, {"4", "DESPACHADO"}, {"T", "EN TRAMITE"},
                                                        {"C", "CONTESTADO"}, {"R", "RECHAZADO"}})},
      {"tram.dbf", {{{"C_TRAM", "1"}, {"C_PRIOR", "1"}, {"X_TRAM", "COMUN"}},
                    {{"C_TRAM", "2"}, {"C_PRIOR", "2"}, {"X_TRAM", "URGENTE"}},
                    {{"C_TRAM", "6"}, {"C_PRIOR", "3"}, {"X_TRAM", "EXENTO"}}}},
      {"usu.dbf", {{{"C_LOGIN", "admin"}, {"X_USU", "ADMINISTRADOR"}}}},
  };
}

std::map<std::string, std::vector<DemoRow>> demoRows() {
  auto rows = officeRows({});
  rows["sec.dbf"] = {{{"C_SEC", "org"}, {"N_SEC", "3"}}, {{"C_SEC", "ped"}, {"N_SEC", "0"}}, {{"C_SEC", "pedp"}, {"N_SEC", "0"}}};
  rows["amb.dbf"] = codes("C_AMB", "X_AMB", demoSettings());
  rows["prov.DBF"] = codes("C_PROV", "X_PROV", {{"1", "ALDORIA"}, {"2", "BRESCANIA"}, {"3", "CORVALIA"}, {"4", "DUNMERA"}, {"5", "ESTRAVIA"}});
  rows["nac.DBF"] = codes("C_NAC", "X_NAC", {{"1", "REPUBLICA DE ALDORIA"}, {"2", "VALDORA"}, {"3", "ISLAS MERIDIAS"}, {"4", "NORTALIA"}});
  rows["tdoc.DBF"] = {{{"C_TDOC", "DI"}, {"X_TDOC", "DOCUMENTO DE IDENTIDAD"}, {"C_EXPORT", "1"}},
                      {{"C_TDOC", "CI"}, {"X_TDOC", "CEDULA DE IDENTIDAD"}, {"C_EXPORT", "2"}},
                      {{"C_TDOC", "PA"}, {"X_TDOC", "PASAPORTE"}, {"C_EXPORT", "4"}}};
  rows["expp.dbf"] = codes("C_EXPP", "X_EXPP", {{"RA", "REGISTRO CIVIL DE ALDORIA"}, {"PB", "POLICIA DE BRESCANIA"},
                                                 {"EX", "AUTORIDAD EXTRANJERA"}});
  rows["tdel.dbf"] = offences();
  rows["org.DBF"] = bodies();
  rows["url.DBF"] = {{{"N_PRIOR", "1"}, {"X_URL", "http://127.0.0.1:8080/orq/"}}};
  return rows;
}

}  // namespace orq::tools
