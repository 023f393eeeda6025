// The printed documents of a request, rendered to PDF by the table tool and read back as text
// (pdftotext -layout) and as bar codes (pdftoppm at 300 dpi, zbarimg).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>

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

// The text without blanks, so that a line's words can be matched whatever the layout's gaps.
std::string unspaced(std::string text) {
  std::erase(text, ' ');
  return text;
}

bool onePage(const std::string& pdf) { return unspaced(shell("pdfinfo " + pdf).out).find("Pages:1\n") != std::string::npos; }

// The unspaced text holds the unspaced line.
void expectLine(const std::string& text, const std::string& line) {
  EXPECT_NE(unspaced(text).find(unspaced(line)), std::string::npos) << "\"" << line << "\" missing in:\n" << text;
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
  expectLine(text, "PEREZ SOLANO o PERES SOLAN o SOLANA\n");
  expectLine(text, "ANA LUZ o ANITA o ANA\n");
}

TEST_F(PrintedDocumentsTest, LetterWithoutIssuingProvinceOrAliasesPrintsNoExpPorValue) {
  put("PED.DBF", kOfficialRequest);
  const std::string text = printed("oficio", 7);
  expectLine(text, "\nPEREZ SOLANO\n");
  expectLine(text, " 12345678\n");
}

// A word as pdftotext -bbox places it: points from the page's top left corner.
struct PrintedWord {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

struct PrintedPage {
  double width = 0;
  std::vector<PrintedWord> words;
  const PrintedWord& word(const std::string& text) const {
    for (const PrintedWord& w : words)
      if (w.text == text) return w;
    throw std::runtime_error("\"" + text + "\" is not printed");
  }
};

PrintedPage wordsOf(const std::string& pdf) {
  const std::string html = shell("pdftotext -bbox " + pdf + " -").out;
  PrintedPage page;
  std::smatch m;
  if (std::regex_search(html, m, std::regex(R"re(<page width="([\d.]+)")re"))) page.width = std::stod(m[1]);
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    page.words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return page;
}

constexpr double kPointsPerMm = 72 / 25.4;

// A box of the page; words whose top left corner lies in it belong to it.
struct Box {
  double left, top, right, bottom;
  bool holdsStartOf(const PrintedWord& w) const { return w.xMin >= left && w.xMin < right && w.yMin >= top && w.yMin < bottom; }
};

// Every word that starts in the box ends in it, and the box holds exactly the words of the value
// (in any order: the lines of a wrapped value may sit beside another line's words).
void expectValueInside(const PrintedPage& page, const Box& box, const std::string& value, const std::string& what) {
  std::vector<std::string> printed;
  for (const PrintedWord& w : page.words) {
    if (!box.holdsStartOf(w)) continue;
    EXPECT_LE(w.xMax, box.right) << what << ": \"" << w.text << "\" runs past its cell";
    EXPECT_LE(w.yMax, box.bottom) << what << ": \"" << w.text << "\" runs below its cell";
    printed.push_back(w.text);
  }
  std::vector<std::string> expected;
  for (std::istringstream words(value); words >> expected.emplace_back();) {}
  expected.pop_back();
  std::ranges::sort(printed);
  std::ranges::sort(expected);
  EXPECT_EQ(printed, expected) << what;
}

// The longest values the letter's columns hold stay inside their cells: every word that starts
// in a cell ends in it, and every word of the value is printed. A cell begins 1 mm left of its
// caption, ends where the next caption's cell begins (or at the right margin, 10 mm) and is
// 11 mm tall.
TEST_F(PrintedDocumentsTest, LongValuesOfTheLetterStayInsideTheirCells) {
  put("org.dbf", "C_ORG=9 C_PROV=1 X_ORG='JUZGADO NACIONAL DE PRIMERA INSTANCIA EN LO CRIMINAL Y CORRECCIONAL FEDERAL N 12'");
  put("PED.DBF",
      "C_PED=8 C_REG=3 F_PED=05/03/2026 C_ORG=9 C_TDEL=100 C_SEXO=M C_NAC=1 N_DOC=12345678 "
      "X_SEC='SECRETARIA PENAL Y CORRECCIONAL NUMERO 4' X_LOC='VILLA SANTA ROSA DE LAS CUMBRES NEVADAS' "
      "X_DOM='AVENIDA DE LOS LIBERTADORES DEL VALLE ALTO ESQUINA PASAJE DE LAS GOLONDRINAS 123' "
      "N_CAUSA=12345/2026-BIS7 X_APE1=VILLALBAGUTIERR X_APE2=MONTENEGROSAAVE "
      "X_NOM1=MAXIMILIANOJOSE X_NOM2=BARTOLOMEOANDRE X_NOM3=FRANCISCOJAVIER");
  put("sup.dbf", "C_PED=8 C_REG=3 X_APE1=VILLALVAGUTIERE X_APE2=MONTENEGROSAVED X_NOM1=MAXIMILIANOJOSS");
  put("sup.dbf", "C_PED=8 C_REG=3 X_APE1=BILLALBAGUTIERR X_NOM1=MAXIMILIANOHOSE X_NOM2=BARTOLOMEANDRES");
  const std::string pdf = (folder_ / "oficio.pdf").string();
  ASSERT_EQ(orqdb("imprimir " + dir() + " oficio 8 --pdf " + pdf).exitCode, 0);
  const PrintedPage page = wordsOf(pdf);
  ASSERT_GT(page.width, 0);
  struct Cell {
    const char* caption;      // its first word
    const char* nextCaption;  // the first word of the next cell on the row; "" at the margin
    const char* value;
  };
  const Cell cells[] = {
      {"Fuero", "Secretaria:", "JUZGADO NACIONAL DE PRIMERA INSTANCIA EN LO CRIMINAL Y CORRECCIONAL FEDERAL N 12"},
      {"Secretaria:", "", "SECRETARIA PENAL Y CORRECCIONAL NUMERO 4"},
      {"Calle", "Localidad:", "AVENIDA DE LOS LIBERTADORES DEL VALLE ALTO ESQUINA PASAJE DE LAS GOLONDRINAS 123"},
      {"Localidad:", "Provincia:", "VILLA SANTA ROSA DE LAS CUMBRES NEVADAS"},
      {"Causa", "", "12345/2026-BIS7"},
      {"Apellido(s):", "", "VILLALBAGUTIERR MONTENEGROSAAVE o VILLALVAGUTIERE MONTENEGROSAVED o BILLALBAGUTIERR"},
      {"Nombre(s):", "", "MAXIMILIANOJOSE BARTOLOMEOANDRE FRANCISCOJAVIER o MAXIMILIANOJOSS o MAXIMILIANOHOSE BARTOLOMEANDRES"},
  };
  for (const Cell& cell : cells) {
    const PrintedWord& caption = page.word(cell.caption);
    const double left = caption.xMin - 1.2 * kPointsPerMm, top = caption.yMin - 0.6 * kPointsPerMm;
    const double right = *cell.nextCaption ? page.word(cell.nextCaption).xMin - kPointsPerMm : page.width - 10 * kPointsPerMm;
    // The caption's own line is left out: the value starts below it or after it.
    const Box box{left, caption.yMin + kPointsPerMm, right, top + 11 * kPointsPerMm};
    expectValueInside(page, box, cell.value, cell.caption);
  }
}

constexpr const char* kPersonalRequest =
    "C_PED=12 C_REG=41 F_PED=05/03/2026 X_APE1=GOMEZ X_APE2=LARA X_NOM1=EVA X_NOM2=SOL C_SEXO=F C_NAC=1 "
    "F_NAC=09/11/1991 C_TDOC=DI N_DOC=23456789 X_NOMPADR1=TOMAS X_APEMADR1=LARA X_APEMADR2=PINO "
    "X_NOMMADR1=ROSA X_NOMMADR2=MARIA C_TRAM=1 C_PAGO=PAGO-0042 C_SEGUR=K7Q2M9ZX N_EXPE=555 N_CERT=CC-123 "
    "X_OBS='SIN NOVEDAD'";

TEST_F(PrintedDocumentsTest, ReceiptPrintsBothHalvesInOrderOnOnePage) {
  put("Pedp.DBF", std::string(kPersonalRequest) + " C_PREFIJO=AB C_SUFIJO=Z C_EXPP=RA");
  const std::string text = printed("comprobante", 12);
  expectInOrder(text, {"Comprobante del Trámite de Antecedentes Penales", "Regional:41 - Pedido:12", "Apellido(s):",
                       "GOMEZ LARA", "Nombre(s):", "EVA SOL", "Sexo:", "FEMENINO", "Nacionalidad",
                       "REPUBLICA DE ALDORIA", "Fecha de Nacimiento:", "09/11/1991", "Tipo de Documento:",
                       "DOCUMENTO DE IDENTIDAD", "Número", "AB 23456789 Z", "Expedido Por:",
                       "REGISTRO CIVIL DE ALDORIA", "Nombres Padre:", "TOMAS", "Apellidos Madre:", "LARA PINO",
                       "Nombre Madre:", "ROSA MARIA", "Tipo de Trámite:", "COMUN", "Fecha de inicio del Trámite:",
                       "05/03/2026", "Firma del Solicitante", "Comprobante de pago:", "PAGO-0042",
                       // lower half
                       "Comprobante del Trámite de Antecedentes Penales", "Iniciado en una sucursal ORQ", "Pedido:",
                       "12", "Regional:", "41", "Código de Seguridad:", "K7Q2M9ZX", "Comprobante de pago:",
                       "PAGO-0042", "Tipo de Trámite:", "COMUN", "Fecha de inicio del Trámite:", "05/03/2026",
                       "Para acceder al certificado ingrese a:", "o también:", "http://127.0.0.1:8080/certificados",
                       "y desde el menú elegir la opción:", "ORQ", "quince (15) días corridos", "extravío",
                       "Consultas: teléfono"});
  const std::string pdf = (folder_ / "comprobante.pdf").string();
  EXPECT_TRUE(onePage(pdf));
  const std::string png = (folder_ / "page").string();
  ASSERT_EQ(shell("pdftoppm -r 300 -png -singlefile " + pdf + " " + png).exitCode, 0);
  const std::string codes = shell("zbarimg -q --raw " + png + ".png").out;
  EXPECT_NE(codes.find("12/41\n"), std::string::npos) << codes;
  EXPECT_NE(codes.find("K7Q2M9ZX\n"), std::string::npos) << codes;
}

// The receipt's longest looked-up values stay between their caption and the next caption of
// the line (or the right margin), within their line: a word that starts there ends there.
TEST_F(PrintedDocumentsTest, LongValuesOfTheReceiptStayBeforeTheNextCaption) {
  put("nac.DBF", "C_NAC=77 X_NAC='REPUBLICA FEDERAL DE LAS ISLAS DEL NORTE'");
  put("tdoc.DBF", "C_TDOC=LX X_TDOC='LIBRETA DE IDENTIDAD PROVINCIA'");
  put("expp.dbf", "C_EXPP=ZZ X_EXPP='REGISTRO PROVINCIAL DE PERSONAS DE NORTE'");
  put("Pedp.DBF",
      "C_PED=13 C_REG=41 F_PED=05/03/2026 X_APE1=GOMEZ X_NOM1=EVA C_SEXO=F C_NAC=77 C_TDOC=LX N_DOC=23456789 "
      "C_EXPP=ZZ C_TRAM=1 C_PAGO=PAGO-0042 C_SEGUR=K7Q2M9ZX");
  const std::string pdf = (folder_ / "comprobante.pdf").string();
  ASSERT_EQ(orqdb("imprimir " + dir() + " comprobante 13 --pdf " + pdf).exitCode, 0);
  const PrintedPage page = wordsOf(pdf);
  ASSERT_GT(page.width, 0);
  struct Value {
    const char* captionEnd;   // the last word of its caption
    const char* nextCaption;  // the first word of the next caption on the line; "" at the margin
    const char* text;
  };
  const Value values[] = {
      {"Nacionalidad", "Fecha", "REPUBLICA FEDERAL DE LAS ISLAS DEL NORTE"},
      {"Documento:", "Número", "LIBRETA DE IDENTIDAD PROVINCIA"},
      {"Por:", "", "REGISTRO PROVINCIAL DE PERSONAS DE NORTE"},
  };
  for (const Value& value : values) {
    const PrintedWord& caption = page.word(value.captionEnd);
    const double right = *value.nextCaption ? page.word(value.nextCaption).xMin : page.width - 10 * kPointsPerMm;
    // From just right of the caption to the next caption, on the caption's line.
    const Box box{std::nextafter(caption.xMax, page.width), caption.yMin - 1.5 * kPointsPerMm, right,
                  caption.yMin + 5 * kPointsPerMm};
    expectValueInside(page, box, value.text, value.captionEnd);
  }
}

TEST_F(PrintedDocumentsTest, ReceiptWithoutPrefixSuffixAuthorityOrAddressPrintsTheDefaults) {
  put("Pedp.DBF", kPersonalRequest);
  ASSERT_EQ(orqdb("sql " + dir() + " \"UPDATE amb SET x_amb='' WHERE c_amb='url_cert'\"").exitCode, 0);
  for (int print = 0; print < 2; ++print) {  // a second receipt is again one page of the same request
    const std::string text = printed("comprobante", 12);
    expectLine(text, "Número 23456789 Expedido Por:\n");
    expectLine(text, "o también: certificados.registro-valdeluz.example");
    EXPECT_TRUE(onePage((folder_ / "comprobante.pdf").string()));
  }
}

TEST_F(PrintedDocumentsTest, AnswerSheetPrintsTheResultFromResOrNothing) {
  const struct {
    const char* code;
    const char* result;
  } cases[] = {{"C", "CON ANTECEDENTES"}, {"Q", ""}};
  for (const auto& c : cases) {
    put("Pedp.DBF", std::string(kPersonalRequest) + " C_RES=" + c.code);
    const std::string text = printed("contestacion", 12);
    expectInOrder(text, {"Valdeluz, ", "Contestación de Pedido Personal", "Código de Pedido", "12",
                         "Número de Expediente", "555", "Apellidos:", "GOMEZ LARA", "Nombres:", "EVA SOL",
                         "Pedido de Antecedentes enviado por carta Certificada", "Número de Carta Certificada:",
                         "CC-123", "Observaciones:", "SIN NOVEDAD", "Resultado:"});
    expectLine(text, std::string("Resultado:") + c.result + "\n");
    ASSERT_EQ(orqdb("sql " + dir() + " \"DELETE FROM pedp\"").exitCode, 0) << "the next case plants its own";
  }
}

TEST_F(PrintedDocumentsTest, CardSheetShowsItsCaptionAndRefusesAMissingImage) {
  put("PED.DBF", kOfficialRequest);
  const std::string bmp = (folder_ / "7_3.bmp").string();
  ASSERT_EQ(orqdb("imprimir " + dir() + " oficio 7 --pdf " + (folder_ / "o.pdf").string()).exitCode, 0);
  // Any picture serves as the card: a rendered page, under the bitmap's name (read by content).
  ASSERT_EQ(shell("pdftoppm -r 30 -singlefile -png " + (folder_ / "o.pdf").string() + " " + (folder_ / "card").string() +
                  " && mv " + (folder_ / "card.png").string() + " " + bmp).exitCode, 0);
  const std::string pdf = (folder_ / "ficha.pdf").string();
  ToolRun run = orqdb("imprimir " + dir() + " ficha 7 --imagen " + bmp + " --pdf " + pdf);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(shell("pdftotext -layout " + pdf + " -").out.find("Ped:7 Reg:3"), std::string::npos);
  run = orqdb("imprimir " + dir() + " ficha 7 --imagen " + (folder_ / "nada.bmp").string() + " --pdf " + pdf + "2");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Imágen: \"" + (folder_ / "nada.bmp").string() + "\" inexistente."), std::string::npos) << run.out;
}

TEST_F(PrintedDocumentsTest, UnknownRequestOrDocumentIsRefusedWithoutAFile) {
  const ToolRun unknown = orqdb("imprimir " + dir() + " oficio 99 --pdf " + (folder_ / "x.pdf").string());
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.out.find("orqdb: no request 99 in ped\n"), std::string::npos) << unknown.out;  // orqdb's own, in English
  EXPECT_EQ(orqdb("imprimir " + dir() + " carta 1 --pdf " + (folder_ / "x.pdf").string()).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "x.pdf"));
}

}  // namespace
}  // namespace orq::reports
