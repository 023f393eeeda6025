// A clerk enters a complete official request with an alias and a personal request through
// the windows, as typed and chosen on screen; the rows stored in the tables are read back
// with `orqdb dump`. With ORQ_SCREENSHOTS set, the official window, the personal window and
// the request query are saved for the README.
#include <QCheckBox>
#include <QComboBox>
#include <cstdio>
#include <map>

#include "tests/requests/windows/WindowsFixture.h"

namespace orq::requests::test {
namespace {

using Row = std::map<std::string, std::string>;

// The rows of a table as `orqdb dump` prints them (CSV with a header line).
std::vector<Row> dump(const std::filesystem::path& file) {
  const std::string command = std::string(ORQDB_PATH) + " dump '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  std::vector<std::vector<std::string>> lines(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (quoted) {
      if (c == '"' && i + 1 < out.size() && out[i + 1] == '"') cell += out[++i];
      else if (c == '"') quoted = false;
      else cell += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      lines.back().push_back(cell);
      cell.clear();
    } else if (c == '\n') {
      lines.back().push_back(cell);
      cell.clear();
      lines.emplace_back();
    } else if (c != '\r') {
      cell += c;
    }
  }
  std::vector<Row> rows;
  for (size_t r = 1; r < lines.size(); ++r) {
    if (lines[r].size() != lines[0].size()) continue;
    Row row;
    for (size_t c = 0; c < lines[0].size(); ++c) row[lines[0][c]] = lines[r][c];
    rows.push_back(row);
  }
  return rows;
}

void expectColumns(const Row& row, const Row& expected, const char* table) {
  for (const auto& [column, value] : expected) {
    const auto it = row.find(column);
    ASSERT_NE(it, row.end()) << table << " has no " << column;
    EXPECT_EQ(it->second, value) << table << "." << column;
  }
}

TEST_F(WindowsTest, AClerkEntersAnOfficialRequestWithAnAliasAndAPersonalRequest) {
  dm.SetAmb("m_es_suc", "S");  // a branch office: every control shows
  TFped& official = *windows.Ped;
  official.show();
  official.Navigator().click(NavigatorButton::Insert);
  choose(official, "C_ORG", "JUZGADO PENAL Nº 1 DE ALDORIA");  // brings the body's address
  type(official, "X_SEC", "secretaria penal 2");
  clerk = [this](QDialog&) {
    TFBusqDel& offences = *windows.BusqDel;
    type(offences, "Delito:", "Homicidio");
    pressEnter(control(offences, "Delito:"));
    button(offences, "&Aceptar").click();
  };
  for (QToolButton* b : official.findChildren<QToolButton*>())
    if (b->text() == "...") b->click();
  type(official, "X_DELITO", "con arma blanca");
  type(official, "N_CAUSA", "4512/2026");
  choose(official, "C_PRIOR", "URGENTE");
  type(official, "X_APE1", "gomez");
  type(official, "X_APE2", "roca");
  type(official, "X_NOM1", "anselmo");
  type(official, "X_NOM2", "ramiro");
  choose(official, "C_SEXO", "MASCULINO");
  choose(official, "C_NAC", "REPUBLICA DE ALDORIA");
  type(official, "F_NAC", "17051980");
  choose(official, "C_TDOC", "DOCUMENTO DE IDENTIDAD");
  type(official, "N_DOC", "20111333");
  choose(official, "C_PROVCI", "ALDORIA");
  type(official, "X_NOMPADR1", "julio");
  type(official, "X_APEMADR1", "roca");
  type(official, "X_NOMMADR1", "elena");
  control<QCheckBox>(official, "M_ESPECIAL").click();
  save(official.Navigator());
  ASSERT_EQ(dm.ped->state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());

  clerk = [this](QDialog&) {
    TFsup& aliases = *windows.Sup;
    aliases.Navigator().click(NavigatorButton::Insert);
    type(aliases, "X_APE1", "gomes");
    type(aliases, "X_NOM1", "anselmo");
    save(aliases.Navigator());
    EXPECT_EQ(dm.sup->state(), store::DataSetState::Browse);
  };
  button(official, "Supuestos").click();
  EXPECT_EQ(opened, (std::vector<std::string>{"Selección del delito", "Supuestos"}));
  screenshot(official, "pedido-oficial.png");

  TFPedP& personal = *windows.PedP;
  personal.show();
  personal.Navigator().click(NavigatorButton::Insert);
  type(personal, "C_PAGO", "b1c2d3e4f5a");  // the kind paid for is the second character
  type(personal, "F_PAGO", "05032026");
  choose(personal, "C_TRAM", "COMUN");
  type(personal, "X_OBS", "retira en ventanilla");
  type(personal, "X_DOM_S", "calle del molino 33");
  type(personal, "X_LOC_S", "aldoria");
  choose(personal, "C_PROV_S", "ALDORIA");
  type(personal, "C_CODPOS_S", "1200");
  type(personal, "X_APE1", "lunardi");
  type(personal, "X_NOM1", "brisa");
  type(personal, "X_NOM2", "ines");
  choose(personal, "C_SEXO", "FEMENINO");
  choose(personal, "C_NAC", "REPUBLICA DE ALDORIA");
  type(personal, "F_NAC", "17051990");
  choose(personal, "C_TDOC", "DOCUMENTO DE IDENTIDAD");
  const auto& kind = *personal.findChild<QComboBox*>("C_TDOC");
  EXPECT_GE(kind.width(), kind.fontMetrics().horizontalAdvance("DOCUMENTO DE IDENTIDAD") + kind.iconSize().width())
      << "the document kind is cut short";
  type(personal, "N_DOC", "30111222");
  choose(personal, "C_EXPP", "REGISTRO CIVIL DE ALDORIA");
  save(personal.Navigator());
  ASSERT_EQ(dm.pedp->state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());
  EXPECT_TRUE(shown().empty()) << shown().front();
  screenshot(personal, "pedido-personal.png");

  TFConsulta& query = *windows.Consulta;
  query.show();
  query.Pages().setCurrentIndex(1);
  type(query, "x_ape1", "gomez");
  button(query, "&Buscar").click();
  EXPECT_EQ(dm.qConsulta->recordCount(), 1);
  screenshot(query, "consulta.png");

  const auto official_rows = dump(install.folder / "PED.DBF");
  ASSERT_EQ(official_rows.size(), 1u);
  expectColumns(official_rows[0],
                {{"C_PED", "1"}, {"C_REG", "12"}, {"C_EST", "I"}, {"F_PED", "10/03/2026"}, {"C_ORG", "1"},
                 {"X_DOM", "AV. DE LOS TILOS 120"}, {"X_LOC", "ALDORIA"}, {"C_PROV", "1"}, {"C_CODPOS", "1200"},
                 {"X_SEC", "SECRETARIA PENAL 2"}, {"C_TDEL", "101"}, {"X_DELITO", "CON ARMA BLANCA"},
                 {"N_CAUSA", "4512/2026"}, {"C_PRIOR", "2"}, {"X_APE1", "GOMEZ"}, {"X_APE2", "ROCA"},
                 {"X_NOM1", "ANSELMO"}, {"X_NOM2", "RAMIRO"}, {"C_SEXO", "M"}, {"C_NAC", "1"}, {"F_NAC", "17/05/1980"},
                 {"C_TDOC", "DI"}, {"N_DOC", "20111333"}, {"C_PROVCI", "1"}, {"X_NOMPADR1", "JULIO"},
                 {"X_APEMADR1", "ROCA"}, {"X_NOMMADR1", "ELENA"}, {"M_ESPECIAL", "True"}, {"M_MENOR", "False"},
                 {"M_ENVIADO", "False"}, {"M_CONTESTA", "False"}, {"C_CARPED", "C"}, {"C_CLASDER", "_____"},
                 {"C_VERSION", "2.24"}},
                "PED");
  const auto aliases = dump(install.folder / "sup.dbf");
  ASSERT_EQ(aliases.size(), 1u);
  expectColumns(aliases[0], {{"C_PED", "1"}, {"C_REG", "12"}, {"X_APE1", "GOMES"}, {"X_NOM1", "ANSELMO"}, {"C_PROV", "1"}},
                "sup");
  const auto personal_rows = dump(install.folder / "Pedp.DBF");
  ASSERT_EQ(personal_rows.size(), 1u);
  expectColumns(personal_rows[0],
                {{"C_PED", "1"}, {"C_REG", "112"}, {"C_EST", "I"}, {"F_PED", "10/03/2026"}, {"C_PAGO", "B1C2D3E4F5A"},
                 {"F_PAGO", "05/03/2026"}, {"C_TRAM", "1"}, {"C_PRIOR", "1"}, {"X_OBS", "RETIRA EN VENTANILLA"},
                 {"X_DOM_S", "CALLE DEL MOLINO 33"}, {"X_LOC_S", "ALDORIA"}, {"C_PROV_S", "1"}, {"C_CODPOS_S", "1200"},
                 {"X_APE1", "LUNARDI"}, {"X_NOM1", "BRISA"}, {"X_NOM2", "INES"}, {"C_SEXO", "F"}, {"C_NAC", "1"},
                 {"F_NAC", "17/05/1990"}, {"C_TDOC", "DI"}, {"N_DOC", "30111222"}, {"C_EXPP", "RA"},
                 {"C_LOGIN", "mperez"}, {"C_VERSION", "2.24"}},
                "Pedp");
  EXPECT_EQ(personal_rows[0].at("C_SEGUR").size(), 10u);
}

}  // namespace
}  // namespace orq::requests::test
