// The printed documents of a request, rendered to PDF by the table tool and read back as text
// (pdftotext -layout) and as bar codes (pdftoppm at 300 dpi, zbarimg).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>

#include "tests/support/TempFolder.h"

namespace orq::reports {
namespace {

struct ToolRun {
  int exitCode;
  std::string out;
};

ToolRun shell(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out};
}

class PrintedDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(orqdb("install " + dir()).exitCode, 0); }
  std::string dir() const { return folder_.path().string(); }
  ToolRun orqdb(const std::string& arguments) const { return shell(std::string(ORQDB_PATH) + " " + arguments); }
  void put(const std::string& file, const std::string& fields) const {
    const ToolRun run = orqdb("put " + (folder_ / file).string() + " " + fields);
    ASSERT_EQ(run.exitCode, 0) << run.out;
  }
  // The document's text with its layout; fails the test when the tool fails.
  std::string printed(const std::string& document, int number) const {
    const std::string pdf = (folder_ / (document + ".pdf")).string();
    const ToolRun run = orqdb("imprimir " + dir() + " " + document + " " + std::to_string(number) + " --pdf " + pdf);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return shell("pdftotext -layout " + pdf + " -").out;
  }
  test::TempFolder folder_;
};

// Each needle must appear after the previous one.
void expectInOrder(const std::string& text, const std::vector<std::string>& needles) {
  size_t at = 0;
  for (const std::string& needle : needles) {
    const size_t found = text.find(needle, at);
    ASSERT_NE(found, std::string::npos) << "\"" << needle << "\" missing or out of order in:\n" << text;
    at = found + needle.size();
  }
}

constexpr const char* kOfficialRequest =
    "C_PED=7 C_REG=3 F_PED=05/03/2026 X_LOC=ALDORIA X_DOM='CALLE DEL OLMO 12' X_SEC=SEGUNDA C_ORG=1 C_TDEL=100 "
    "N_CAUSA=123/26 X_APE1=PEREZ X_APE2=SOLANO X_NOM1=ANA X_NOM2=LUZ C_SEXO=M C_NAC=1 N_DOC=12345678 "
    "F_NAC=02/01/1980 X_NOMPADR1=JUAN X_NOMPADR2=PABLO X_APEMADR1=ROCA X_APEMADR2=VIDAL X_NOMMADR1=ELENA";

TEST_F(PrintedDocumentsTest, LetterPrintsItsRowsInOrderWithAliasesContinuingTheNameLines) {
  put("PED.DBF", std::string(kOfficialRequest) + " C_PROVCI=2");
  put("sup.dbf", "C_PED=7 C_REG=3 X_APE1=PERES X_APE2=SOLAN X_NOM1=ANITA");
  put("sup.dbf", "C_PED=7 C_REG=9 X_APE1=SOLANA X_NOM1=ANA");  // another office's request, same number
  const std::string text = printed("oficio", 7);
  expectInOrder(text, {"ALDORIA, 05 de marzo de 2026", "PEDIDO DE INFORMES SOBRE CONDENAS", "ORGANISMO REQUIRENTE",
                       "Fuero de Competencia - Nro.", "Secretaria:", "JUZGADO PENAL", "SEGUNDA", "Calle - Nº:",
                       "Localidad:", "Provincia:", "CALLE DEL OLMO 12", "DATOS DEL CAUSANTE",
                       "Motivo de la Solicitud / Delito Imputado:", "Causa Nº.", "DELITOS CONTRA LAS PERSONAS",
                       "123/26", "Apellido(s):", "PEREZ SOLANO", "Nombre(s):", "ANA LUZ", "Sexo:",
                       "Fecha de Nacimiento:", "o Edad Presunta:", "MASCULINO", "02/01/1980", "Nacionalidad:",
                       "D.N.I:", "Exp. Por:", "12345678", "BRESCANIA", "Nombres del Padre:", "JUAN PABLO",
                       "Apellidos de la Madre:", "ROCA VIDAL", "Nombres de la Madre:", "ELENA",
                       "Sello del Organismo", "Firma del Oficiante"});
  EXPECT_TRUE(std::regex_search(text, std::regex("PEREZ SOLANO +o +PERES SOLAN +o +SOLANA\n"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("ANA LUZ +o +ANITA +o +ANA\n"))) << text;
}

TEST_F(PrintedDocumentsTest, LetterWithoutIssuingProvinceOrAliasesPrintsNoExpPorValue) {
  put("PED.DBF", kOfficialRequest);
  const std::string text = printed("oficio", 7);
  EXPECT_TRUE(std::regex_search(text, std::regex("PEREZ SOLANO\n"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("12345678\n"))) << text;
}

TEST_F(PrintedDocumentsTest, UnknownRequestOrDocumentIsRefusedWithoutAFile) {
  EXPECT_EQ(orqdb("imprimir " + dir() + " oficio 99 --pdf " + (folder_ / "x.pdf").string()).exitCode, 1);
  EXPECT_EQ(orqdb("imprimir " + dir() + " carta 1 --pdf " + (folder_ / "x.pdf").string()).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "x.pdf"));
}

}  // namespace
}  // namespace orq::reports
