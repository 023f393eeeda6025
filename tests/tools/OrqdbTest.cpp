// The table tool from the command line: install, dump, schema, put/set/delete, pack, check.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "tests/support/TempFolder.h"

namespace orq::tools {
namespace {

struct ToolRun {
  int exitCode;
  std::string out;
};

ToolRun orqdb(const std::string& arguments) {
  const std::string command = std::string(ORQDB_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out};
}

class OrqdbTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(orqdb("install " + dir()).exitCode, 0); }
  std::string dir() const { return folder_.path().string(); }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }
  test::TempFolder folder_;
};

TEST_F(OrqdbTest, InstallsAHealthyCompleteInstallation) {
  EXPECT_EQ(orqdb("check " + dir()).out, "");
  EXPECT_EQ(orqdb("check " + dir()).exitCode, 0);
  EXPECT_EQ(orqdb("dump " + file("sec.dbf")).out, "C_SEC,N_SEC\r\norg,3\r\nped,0\r\npedp,0\r\n");
  EXPECT_EQ(orqdb("schema " + file("sup.dbf")).out.substr(0, 30), "C_PED N 8 0\nC_REG N 4 0\nX_APE1");
  for (const char* backup : {"PED_bak.mdx", "Pedp_bak.mdx", "prior_bak.mdx", "tram_bak.mdx"})
    EXPECT_TRUE(std::filesystem::exists(folder_ / backup)) << backup;
  const ToolRun again = orqdb("install " + dir());
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.out.find("already holds tables"), std::string::npos);
}

TEST_F(OrqdbTest, EditsRecordsAndRefusesBadInputWritingNothing) {
  const std::string ped = file("ped.dbf");  // any case finds PED.DBF
  const std::string before = test::readFile(folder_ / "PED.DBF") + test::readFile(folder_ / "PED.MDX");
  const char* refused[] = {"C_NOPE=1", "C_PED=123456789", "F_PED=31/02/2026", "M_ENVIADO=yes", "X_APE1=漢字",
                           "C_PED=abc", "C_PED", "N_DOC=1.5"};
  for (const char* assignment : refused) {
    const ToolRun run = orqdb("put " + ped + " '" + assignment + "'");
    EXPECT_EQ(run.exitCode, 1) << assignment;
    EXPECT_NE(run.out.find("orqdb: "), std::string::npos) << run.out;
  }
  EXPECT_EQ(test::readFile(folder_ / "PED.DBF") + test::readFile(folder_ / "PED.MDX"), before);

  EXPECT_EQ(orqdb("put " + ped + " C_PED=7 'X_APE1=PEÑA, \"LA\"' F_PED=05/03/2026 M_ENVIADO=True B_HUELLA=base64:AP8=").out, "1\n");
  EXPECT_EQ(orqdb("put " + ped + " C_PED=8 X_APE1=GOMEZ").out, "2\n");
  EXPECT_EQ(orqdb("set " + ped + " 2 N_DOC=12 C_EST=I").exitCode, 0);
  EXPECT_EQ(orqdb("set " + ped + " 3 C_EST=I").exitCode, 1);
  EXPECT_EQ(orqdb("delete " + ped + " 1").exitCode, 0);

  const std::string dump = orqdb("dump " + ped + " --deleted").out;
  EXPECT_NE(dump.find("*,7,,,,,,05/03/2026,,,,,,,\"PEÑA, \"\"LA\"\"\","), std::string::npos) << dump;
  EXPECT_NE(dump.find("base64:AP8="), std::string::npos);
  EXPECT_NE(dump.find("\r\n,8,"), std::string::npos);
  EXPECT_EQ(orqdb("dump " + ped).out.find("PEÑA"), std::string::npos);  // deleted rows only with --deleted
  EXPECT_EQ(orqdb("check " + ped).exitCode, 0);

  EXPECT_NE(orqdb("pack " + ped).out.find("packed, 1 records"), std::string::npos);
  EXPECT_EQ(orqdb("pack " + ped).out, "");  // nothing left to remove
  EXPECT_EQ(orqdb("check " + dir()).exitCode, 0);
}

TEST_F(OrqdbTest, CheckReportsDamage) {
  std::string bytes = test::readFile(folder_ / "amb.dbf");
  bytes[4] = 100;  // more records than the file holds
  test::writeFile(folder_ / "amb.dbf", bytes);
  const ToolRun run = orqdb("check " + dir());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("amb.dbf: damaged table header"), std::string::npos) << run.out;
}

TEST_F(OrqdbTest, StartPrintsWhatItWouldShowAndExitsOneWhenItStops) {
  EXPECT_EQ(orqdb("start " + dir()).out, "");
  EXPECT_EQ(orqdb("start " + dir()).exitCode, 0);

  test::writeFile(folder_ / "PED.MDX", std::string(1024, 'x'));
  std::filesystem::remove(folder_ / "PED_bak.mdx");
  const ToolRun run = orqdb("start " + dir());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "ORQ - Regional: ERROR: Al Chequear tabla - Msg: ERROR: Al reparar Mdx - Msg: No existe Archivo PED_bak.mdx");
}

// A table whose header no longer matches its file is reported as damaged, with the engine's
// finding, not as missing; a missing table still "does not exist".
TEST_F(OrqdbTest, StartSaysADamagedTableIsDamagedAndWhy) {
  std::string bytes = test::readFile(folder_ / "tdel.dbf");
  bytes[4] = 99;  // more records than the file holds
  test::writeFile(folder_ / "tdel.dbf", bytes);
  ToolRun run = orqdb("start " + dir());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("ORQ - Regional: La tabla tdel está dañada y no se pudo abrir. Detalle: tdel.dbf: damaged "
                         "table header: the header counts 99 records but the file holds only 9 "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("No existe la tabla"), std::string::npos) << run.out;

  std::filesystem::remove(folder_ / "tdel.dbf");
  run = orqdb("start " + dir());
  EXPECT_NE(run.out.find("ORQ - Regional: No existe la tabla: tdel ."), std::string::npos) << run.out;
}

// A new set of provinces from the central office: rows renamed and added take the file's
// values, a code left out goes unless a request or a body still uses it, and a second run
// changes nothing.
TEST_F(OrqdbTest, ReferenciasReplacesRowsButKeepsEveryCodeInUse) {
  ASSERT_EQ(orqdb("put " + file("PED.DBF") + " C_PED=1 C_PROVCI=4 C_PROV=1 C_TDEL=203").exitCode, 0);
  ASSERT_EQ(orqdb("put " + file("PED.DBF") + " C_PED=2 C_PROV=5").exitCode, 0);
  ASSERT_EQ(orqdb("delete " + file("PED.DBF") + " 2").exitCode, 0);  // a deleted request holds nothing
  // As a spreadsheet saves it: a byte-order mark first, CRLF line ends.
  test::writeFile(folder_ / "prov.csv",
                  "\xEF\xBB\xBF" "C_PROV,X_PROV\r\n1,\"ALDORIA, CAPITAL\"\r\n2,BRESCANIA\r\n9,ÑANDUBAYA\r\n");
  // The demo's bodies are in provinces 1 to 3; province 4 is where request 1's document was issued.
  const std::string report =
      "prov.DBF: rows of the file 3, removed 1, kept in use 2\n"
      "prov.DBF: kept 3 CORVALIA (used in org.DBF C_PROV)\n"
      "prov.DBF: kept 4 DUNMERA (used in PED.DBF C_PROVCI)\n";
  ToolRun run = orqdb("referencias " + dir() + " " + file("prov.csv"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, report);
  EXPECT_EQ(orqdb("dump " + file("prov.DBF")).out,
            "C_PROV,X_PROV\r\n1,\"ALDORIA, CAPITAL\"\r\n2,BRESCANIA\r\n3,CORVALIA\r\n4,DUNMERA\r\n9,ÑANDUBAYA\r\n");
  const std::string after = test::readFile(folder_ / "prov.DBF") + test::readFile(folder_ / "prov.MDX");
  run = orqdb("referencias " + dir() + " " + file("prov.csv"));
  EXPECT_EQ(run.out, "prov.DBF: rows of the file 3, removed 0, kept in use 2\n"
                     "prov.DBF: kept 3 CORVALIA (used in org.DBF C_PROV)\n"
                     "prov.DBF: kept 4 DUNMERA (used in PED.DBF C_PROVCI)\n");
  EXPECT_EQ(test::readFile(folder_ / "prov.DBF") + test::readFile(folder_ / "prov.MDX"), after);

  // An offence is named by its description, not its law.
  test::writeFile(folder_ / "tdel.csv", "C_TDEL,N_LEY,N_ART,N_INC,X_TDEL,C_TDEL_P\n200,,,,DELITOS CONTRA LA PROPIEDAD,0\n");
  run = orqdb("referencias " + dir() + " " + file("tdel.csv"));
  EXPECT_EQ(run.out, "tdel.dbf: rows of the file 1, removed 7, kept in use 1\n"
                     "tdel.dbf: kept 203 ESTAFA (used in PED.DBF C_TDEL)\n");
  EXPECT_EQ(orqdb("check " + dir()).exitCode, 0);
}

// A file that cannot be a set of rows for its table is refused before any table changes,
// also when it comes after a good one.
TEST_F(OrqdbTest, ReferenciasRefusesABadFileWritingNothing) {
  std::filesystem::create_directories(folder_ / "good");
  std::filesystem::create_directories(folder_ / "bad");
  test::writeFile(folder_ / "good" / "expp.csv", "C_EXPP,X_EXPP\nRA,REGISTRO CIVIL\n");
  const struct {
    const char* name;
    const char* text;
    const char* why;
  } refused[] = {
      {"zonas.csv", "C_ZONA,X_ZONA\n1,NORTE\n", "names no reference table"},
      {"prov.csv", "C_PROV,X_PROV\n1,NORTE\n1,SUR\n", "the code 1 is given twice"},
      {"prov.csv", "C_PROV,X_PROV\n1,NORTE,SUR\n", "line 2: 3 values for 2 columns"},
      {"prov.csv", "C_PROV,X_PROV\n1,\"NORTE\n", "line 2: a quoted field does not end"},
      {"prov.csv", "C_PROV,X_PROV\n1,NOR\"TE\n", "line 2: a quote inside a field that is not quoted"},
      {"prov.csv", "C_PROV,C_ZONA\n1,NORTE\n", "no column named C_ZONA"},
      {"prov.csv", "C_PROV,X_PROV\nuno,NORTE\n", "campo C_PROV: no es un número"},
      {"prov.csv", "C_PROV,X_PROV\n,NORTE\n", "a row without C_PROV"},
      {"prov.csv", "C_PROV,C_PROV\n1,2\n", "the column C_PROV is named twice"},
      {"tdoc.csv", "C_TDOC,X_TDOC\nDNI,DOCUMENTO\n", "campo C_TDOC"},
  };
  const std::string before = test::readFile(folder_ / "expp.dbf") + test::readFile(folder_ / "prov.DBF") +
                             test::readFile(folder_ / "tdoc.DBF");
  for (const auto& r : refused) {
    test::writeFile(folder_ / "bad" / r.name, r.text);
    const ToolRun run =
        orqdb("referencias " + dir() + " " + file("good/expp.csv") + " " + file(std::string("bad/") + r.name));
    EXPECT_EQ(run.exitCode, 1) << r.text;
    EXPECT_NE(run.out.find(r.why), std::string::npos) << r.text << " -> " << run.out;
    std::filesystem::remove(folder_ / "bad" / r.name);
  }
  EXPECT_EQ(test::readFile(folder_ / "expp.dbf") + test::readFile(folder_ / "prov.DBF") +
                test::readFile(folder_ / "tdoc.DBF"),
            before);
  EXPECT_EQ(orqdb("referencias " + dir()).exitCode, 2);
}

// An office's installation takes the shipped reference rows; a copy of the tool that finds
// none beside it or above it makes nothing and says where it looked.
TEST(Orqdb, AnOfficesInstallationNeedsTheShippedReferenceRows) {
  test::TempFolder folder;
  const std::string dir = (folder / "oficina").string();
  ASSERT_EQ(orqdb("install " + dir + " --oficina 31 131 'REGIONAL SUR'").exitCode, 0);
  EXPECT_NE(orqdb("dump " + dir + "/nac.DBF").out.find("\r\n724,ESPAÑA\r\n"), std::string::npos);
  EXPECT_EQ(orqdb("dump " + dir + "/org.DBF").out, "C_ORG,X_ORG,X_DOM,X_LOC,C_CODPOS,C_PROV\r\n");
  EXPECT_EQ(orqdb("check " + dir).exitCode, 0);

  const std::filesystem::path alone = folder / "solo" / "orqdb";
  std::filesystem::create_directories(alone.parent_path());
  std::filesystem::copy_file(ORQDB_PATH, alone);
  const std::string command = alone.string() + " install " + (folder / "otra").string() + " --oficina 31 131 SUR 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out(4096, '\0');
  out.resize(fread(out.data(), 1, out.size(), pipe));
  EXPECT_NE(pclose(pipe), 0);
  EXPECT_NE(out.find("no se encontraron las tablas de referencia del programa; se buscó en: " +
                     (folder / "solo" / "share" / "orq-regional" / "referencias").string()),
            std::string::npos)
      << out;
  EXPECT_FALSE(std::filesystem::exists(folder / "otra" / "PED.DBF"));

  const ToolRun refused = orqdb("install " + (folder / "tercera").string() + " --oficina 3A 131 SUR");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "orqdb: El código de la regional debe ser un número.\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "tercera"));
}

TEST(Orqdb, LegacyInstallationIsBroughtUpToDateByStart) {
  test::TempFolder folder;
  const std::string dir = folder.path().string();
  ASSERT_EQ(orqdb("install " + dir + " --legacy").exitCode, 0);
  EXPECT_EQ(orqdb("schema " + dir + "/sup.dbf").out.substr(0, 24), "C_PED N 5 0\nC_REG N 3 0\n");
  EXPECT_NE(orqdb("dump " + dir + "/amb.dbf").out.find("pop3Pass,Clave-Aldoria7"), std::string::npos);
  const ToolRun start = orqdb("start " + dir);
  EXPECT_EQ(start.exitCode, 0);
  EXPECT_EQ(start.out, "");
  EXPECT_EQ(orqdb("schema " + dir + "/sup.dbf").out.substr(0, 24), "C_PED N 8 0\nC_REG N 4 0\n");
  EXPECT_EQ(orqdb("dump " + dir + "/amb.dbf").out.find("pop3Pass"), std::string::npos);
  EXPECT_EQ(orqdb("check " + dir).exitCode, 0);
}

// --help and --version answer on the standard output (the error output is left out here) and
// succeed; no command at all is a mistake, told on the error output.
TEST(Orqdb, HelpAndVersionGoToTheStandardOutput) {
  const ToolRun help = orqdb("--help 2>/dev/null; exit $?");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: orqdb COMMAND", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\n  sql DIR \"STATEMENT\"              run SQL"), std::string::npos) << help.out;
  const ToolRun version = orqdb("--version 2>/dev/null; exit $?");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "orqdb (ORQ Regional) 2.24\n");
  const ToolRun mistake = orqdb("2>/dev/null; exit $?");
  EXPECT_EQ(mistake.exitCode, 2);
  EXPECT_EQ(mistake.out, "");
}

TEST(Orqdb, UsageMistakesExitWithTwo) {
  EXPECT_EQ(orqdb("").exitCode, 2);
  EXPECT_EQ(orqdb("frobnicate x").exitCode, 2);
  EXPECT_EQ(orqdb("dump a b").exitCode, 2);
  EXPECT_EQ(orqdb("install /tmp/x --old").exitCode, 2);
}

}  // namespace
}  // namespace orq::tools
