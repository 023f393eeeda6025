// The answer files and their processing without a mail server: resp.dat read forgivingly,
// the state lists' lines, what an attachment's name may become, and each processing
// operation on the files as a message leaves them in the program folder.
#include <gtest/gtest.h>

#include "exchange/AttachmentName.h"
#include "exchange/DataFile.h"
#include "exchange/StateList.h"
#include "tests/exchange/MailFixture.h"

namespace orq::exchange {
namespace {

using test::writeFile;

TEST(DataFile, ReadsTheDataSectionForgivingly) {
  const auto file = DataFileValues::parse(
      "; central\r\n[OTHER]\r\nc_ped=9\r\n[ data ]\nC_PED = 1520 \r\nc_reg=12x\r\nn_expe=\r\nx_obs= FALTA FIRMA \r\n"
      "c_est=T\r\nc_ped=77\r\n\xff\xfe=\x01\r\nsin igual\r\n");
  EXPECT_EQ(file.integer("c_ped"), 1520);
  EXPECT_EQ(file.integer("c_reg"), 0);  // malformed
  EXPECT_EQ(file.integer("n_expe"), 0);
  EXPECT_EQ(file.integer("missing"), 0);
  EXPECT_EQ(file.text("x_obs"), "FALTA FIRMA");
  EXPECT_EQ(file.text("C_EST"), "T");
  EXPECT_TRUE(file.text("missing").isEmpty());
  EXPECT_EQ(DataFileValues::parse(QByteArray("\0\0\0", 3)).integer("c_ped"), 0);
}

TEST(DataFile, WritesCrLfWindows1252) {
  EXPECT_EQ(DataFileBytes({{"x_ape1", "PEÑA"}, {"x_obs", "€ ✓"}}).toStdString(), "[DATA]\r\nx_ape1=PE\xD1" "A\r\nx_obs=\x80 ?\r\n");
}

TEST(StateList, LinesAndMarkers) {
  const StateList list = ParseStateList("1520;T|815\r\n  7;C|\n;R|9\n0;T|1\nabc;T|1\n12;|x\n33;Rx\n44;R|815,R\n\n9\n");
  ASSERT_EQ(list.kind, StateList::Kind::Lines);
  ASSERT_EQ(list.lines.size(), 5u);
  EXPECT_EQ(list.lines[0].number, 1520);
  EXPECT_EQ(list.lines[0].state, "T");
  EXPECT_EQ(list.lines[0].fileNumber, "815");
  EXPECT_EQ(list.lines[1].state, "C");
  EXPECT_FALSE(list.lines[1].fileNumber);  // "|" is the last character
  EXPECT_EQ(list.lines[2].state, "");  // "|" right after ";"
  EXPECT_EQ(list.lines[2].fileNumber, "x");
  EXPECT_FALSE(list.lines[3].state);  // no "|": no state, "No especificado"
  EXPECT_EQ(list.lines[4].fileNumber, "815,R");
  EXPECT_EQ(ParseStateList("NO_HAY_PEDIDOS").kind, StateList::Kind::NoRequests);
  EXPECT_EQ(ParseStateList("<h1>Error 404</h1>").kind, StateList::Kind::ServiceFailed);
}

TEST(AttachmentName, OnlyANameInTheFolderAndNeverATable) {
  const std::pair<QString, std::optional<QString>> cases[] = {
      {"resp.dat", "resp.dat"},        {"../../x", "x"},           {"/etc/passwd", "passwd"},
      {"C:\\WINDOWS\\x.tif", "x.tif"}, {"a\tb\x01.dat", "ab.dat"},  {"", std::nullopt},
      {"..", std::nullopt},            {"../", std::nullopt},      {"PED.DBF", std::nullopt},
      {"sub/amb.mdx", std::nullopt},   {"ped.dbt.", std::nullopt}, {"Vadelo.INI", std::nullopt},
      {" resp.tif ", "resp.tif"},
  };
  for (const auto& [raw, expected] : cases) EXPECT_EQ(SafeAttachmentName(raw), expected) << raw.toStdString();
}

TEST(AttachmentName, TheProgramsOwnFilesAndTheAnswerFiles) {
  test::TempFolder folder;
  test::writeFile(folder.path() / "conversor", "#!/bin/sh\n");
  std::filesystem::permissions(folder.path() / "conversor", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  test::writeFile(folder.path() / "notas", "texto\n");
  const std::pair<const char*, bool> program[] = {
      {"PED.DBF", true},   {"ped.mdx", true},     {"h1.12", true},         {"HP77.112", true},  {"dp77.112", true},
      {"c1.12", true},     {"zp3.112", true},     {"Vadelo.INI", true},    {"Vadelo", true},    {"bmp2wsq", true},
      {"WSQ2BMP", true},   {"Tactora", true},     {"fmodelo.bemepe", true}, {"amputado.bmp", true}, {"docu.tif", true},
      {"logp.txt", true},  {"conversor", true},   {"resp.dat", false},     {"notas", false},    {"c1.12.tif", false},
      {"h1.txt", false},   {"copia-docu.tif", false}, {"hx1.12", false},
  };
  for (const auto& [name, own] : program) EXPECT_EQ(IsProgramFile(folder.path(), name), own) << name;
  for (const char* name : {"resp.dat", "RESP.TIF", "estofi.dat", "EstPriv.DAT"}) EXPECT_TRUE(IsAnswerFileName(name)) << name;
  for (const char* name : {"resp.dat.exe", "resp", "h1.12", "EstOfi.DAT.txt"}) EXPECT_FALSE(IsAnswerFileName(name)) << name;
}

class AnswerProcessingTest : public MailFixture {
 protected:
  const std::string answerImage = test::layoutFirstTiff(64, 48, 64 * 48);
  void answer(const std::string& data, bool image = true) {
    writeFile(answerFile("resp.dat"), "[DATA]\r\n" + data);
    if (image) writeFile(answerFile("resp.tif"), answerImage);
  }
  store::DataSet& official(int number) {
    showOfficial(number);
    return *dm.ped;
  }
  store::DataSet& personal(int number) {
    showPersonal(number);
    return *dm.pedp;
  }
};

TEST_F(AnswerProcessingTest, OfficialAnswerConfirmationAndRejection) {
  plantOfficial(5, {{"C_EST", std::string("E")}, {"M_ENVIADO", true}});
  plantOfficial(6, {{"C_EST", std::string("E")}, {"M_ENVIADO", true}});
  plantOfficial(7, {{"C_EST", std::string("E")}, {"M_ENVIADO", true}, {"C_REG", 13.0}});
  start(false);

  answer("c_ped=5\r\nc_reg=12\r\nn_expe=801\r\nc_est=C\r\n", false);
  EXPECT_FALSE(answers->procesar_confirmacion()) << "a CONFIRMO saying C is not applied";
  EXPECT_FALSE(answerExists("resp.dat"));
  answer("c_ped=5\r\nc_reg=12\r\nn_expe=801\r\nc_est=T\r\n", false);
  EXPECT_TRUE(answers->procesar_confirmacion());
  EXPECT_EQ(official(5)["C_EST"].asString(), "T");
  EXPECT_EQ(official(5)["N_EXPE"].asInteger(), 801);

  answer("c_ped=5\r\nc_reg=12\r\nn_expe=801\r\n", false);
  EXPECT_FALSE(answers->procesar_contestacion()) << "without resp.tif";
  EXPECT_TRUE(answerExists("resp.dat")) << "nothing read or deleted when a file is missing";
  answer("c_ped=5\r\nc_reg=12\r\nn_expe=802\r\n");
  EXPECT_TRUE(answers->procesar_contestacion());
  store::DataSet& ped = official(5);
  EXPECT_EQ(ped["C_EST"].asString(), "C");
  EXPECT_TRUE(ped["M_CONTESTA"].asBoolean());
  EXPECT_EQ(ped["F_CON"].asDate(), kToday);
  EXPECT_EQ(ped["N_EXPE"].asInteger(), 802);
  EXPECT_EQ(test::readFile(file("c5.12")), answerImage);
  EXPECT_FALSE(answerExists("resp.dat") || answerExists("resp.tif"));

  answer("c_ped=6\r\nc_reg=12\r\nn_expe=803\r\nc_est=R\r\nx_obs=FALTA FIRMA DEL JUEZ\r\n", false);
  EXPECT_TRUE(answers->procesar_rechazo());
  EXPECT_EQ(official(6)["C_EST"].asString(), "R");
  EXPECT_EQ(official(6)["X_RECHAZO"].asString(), "FALTA FIRMA DEL JUEZ");
  EXPECT_TRUE(journal.lines.back().endsWith("  Pedido Oficial 6 Rechazado. Observaciones:FALTA FIRMA DEL JUEZ"));
  EXPECT_TRUE(journal.lines.back().startsWith("10/03/2026 09:30:00"));

  // Another office's request, an unknown one, garbage: not applied, files gone all the same.
  for (const std::string& data : {std::string("c_ped=7\r\nc_reg=12\r\nc_est=T\r\n"), std::string("c_ped=99\r\nc_reg=12\r\nc_est=T\r\n"),
                                  std::string("\x01\x02garbage\xff")}) {
    answer(data, false);
    EXPECT_FALSE(answers->procesar_confirmacion());
    EXPECT_FALSE(answerExists("resp.dat"));
  }
  EXPECT_EQ(official(7)["C_EST"].asString(), "E");
  // An answer image that is not an image is not stored.
  answer("c_ped=6\r\nc_reg=12\r\nn_expe=804\r\n");
  writeFile(answerFile("resp.tif"), "<html>not an image</html>");
  EXPECT_FALSE(answers->procesar_contestacion());
  EXPECT_FALSE(exists("c6.12"));
  EXPECT_EQ(official(6)["C_EST"].asString(), "R");
}

TEST_F(AnswerProcessingTest, PersonalAnswersByState) {
  plantPersonal(20, {{"C_EST", std::string("E")}, {"X_OBS", std::string("PREVIA")}});
  plantPersonal(21, {{"C_EST", std::string("T")}});
  plantPersonal(22, {{"C_EST", std::string("T")}});
  start(false);
  dm.PrintOnConfirm = true;
  writeFile(file("cp21.112"), "old image");

  answer("c_ped=20\r\nc_reg=112\r\nn_expe=900\r\nc_est=T\r\nx_obs=NO\r\nn_cert=1\r\n", false);
  EXPECT_TRUE(answers->procesar_contestacion_p());
  store::DataSet& pedp = personal(20);
  EXPECT_EQ(pedp["C_EST"].asString(), "T");
  EXPECT_EQ(pedp["N_EXPE"].asInteger(), 900);
  EXPECT_TRUE(pedp["F_CON"].isNull()) << "a T answer changes only state and file number";
  EXPECT_EQ(pedp["X_OBS"].asString(), "PREVIA");
  EXPECT_TRUE(journal.lines.back().endsWith("  Pedido Personal 20 Recibido y en Trámite"));

  answer("c_ped=21\r\nc_reg=112\r\nn_expe=901\r\nc_est=C\r\nc_res=R\r\nn_cert=CC123456789\r\n", false);
  EXPECT_TRUE(answers->procesar_contestacion_p());
  EXPECT_FALSE(exists("cp21.112")) << "c_res R withdraws the stored answer image";
  EXPECT_EQ(personal(21)["N_CERT"].asString(), "CC123456789");
  EXPECT_EQ(personal(21)["F_CON"].asDate(), kToday);
  ASSERT_GE(journal.lines.size(), 2);
  EXPECT_TRUE(journal.lines[journal.lines.size() - 2].endsWith(
      "  Pedido Personal 21 Contestado por vía postal, carta certificada número CC123456789"));
  EXPECT_TRUE(journal.lines.back().contains("no se imprimió")) << "the letter cannot be printed yet";

  answer("c_ped=22\r\nc_reg=112\r\nn_expe=902\r\nc_est=C\r\nc_res=S\r\n");
  EXPECT_TRUE(answers->procesar_contestacion_p());
  EXPECT_EQ(test::readFile(file("cp22.112")), answerImage);
  EXPECT_TRUE(journal.lines.filter("Pedido Personal 22 Contestado").size() == 1);

  answer("c_ped=22\r\nc_reg=112\r\nn_expe=902\r\nc_est=Z\r\n", false);
  EXPECT_FALSE(answers->procesar_contestacion_p()) << "a state the central office never sends";
  EXPECT_EQ(personal(22)["C_EST"].asString(), "C");
}

TEST_F(AnswerProcessingTest, AnswerButtonsTests) {
  plantOfficial(30, {{"M_CONTESTA", false}});
  plantOfficial(31, {{"M_CONTESTA", true}});
  plantPersonal(32, {{"C_EST", std::string("T")}});
  start(false);
  official(30);
  EXPECT_FALSE(answers->tiene_contestacion());
  EXPECT_EQ(install.prompter.shown.back(), "Error: El pedido no ha sido contestado");
  official(31);
  EXPECT_FALSE(answers->tiene_contestacion());
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: Este pedido no posee contestación");
  writeFile(file("c31.12"), "II*");
  EXPECT_TRUE(answers->tiene_contestacion());
  personal(32);
  EXPECT_FALSE(answers->tiene_contestacion_p());
  EXPECT_EQ(install.prompter.shown.back(), "Error: El pedido no ha sido contestado o rechazado");
}

// A confirmation, a rejection or a personal state that arrives once the request is answered
// comes late: the request keeps its answer, the journal says why, and the message is done
// with (true), so that it does not come back at every run.
TEST_F(AnswerProcessingTest, AnsweredRequestsNeverMoveBack) {
  plantOfficial(40, {{"C_EST", std::string("C")}, {"M_CONTESTA", true}, {"N_EXPE", 850.0}});
  plantOfficial(41, {{"C_EST", std::string("T")}, {"M_CONTESTA", true}, {"N_EXPE", 851.0}});  // older versions' late "T"
  plantPersonal(42, {{"C_EST", std::string("C")}, {"N_EXPE", 852.0}, {"F_CON", dbf::Date{2026, 3, 5}}});
  start(false);
  struct Case {
    const char* what;
    std::string data;
    bool (AnswerProcessing::*operation)();
    bool personal;
    int number;
    QString line;
  };
  const Case cases[] = {
      {"CONFIRMO", "c_ped=40\r\nc_reg=12\r\nn_expe=900\r\nc_est=T\r\n", &AnswerProcessing::procesar_confirmacion, false,
       40, "  Pedido Oficial 40 ya contestado: no se aplica el estado T que informa ORQ Central"},
      {"RECHAZO", "c_ped=40\r\nc_reg=12\r\nn_expe=900\r\nc_est=R\r\nx_obs=TARDE\r\n", &AnswerProcessing::procesar_rechazo,
       false, 40, "  Pedido Oficial 40 ya contestado: no se aplica el estado R que informa ORQ Central"},
      {"RECHAZO of a flagged answer", "c_ped=41\r\nc_reg=12\r\nn_expe=900\r\nc_est=R\r\n", &AnswerProcessing::procesar_rechazo,
       false, 41, "  Pedido Oficial 41 ya contestado: no se aplica el estado R que informa ORQ Central"},
      {"RECHAZOP", "c_ped=42\r\nc_reg=112\r\nn_expe=900\r\nc_est=R\r\n", &AnswerProcessing::procesar_rechazo_p, true, 42,
       "  Pedido Privado 42 ya contestado: no se aplica el estado R que informa ORQ Central"},
      {"personal T", "c_ped=42\r\nc_reg=112\r\nn_expe=900\r\nc_est=T\r\n", &AnswerProcessing::procesar_contestacion_p, true,
       42, "  Pedido Personal 42 ya contestado: no se aplica el estado T que informa ORQ Central"},
      {"personal R", "c_ped=42\r\nc_reg=112\r\nn_expe=900\r\nc_est=R\r\nx_obs=TARDE\r\n",
       &AnswerProcessing::procesar_contestacion_p, true, 42,
       "  Pedido Personal 42 ya contestado: no se aplica el estado R que informa ORQ Central"},
  };
  for (const Case& c : cases) {
    answer(c.data, false);
    const int shownBefore = journal.shown;
    EXPECT_TRUE((answers.get()->*c.operation)()) << c.what;
    EXPECT_FALSE(answerExists("resp.dat")) << c.what;
    EXPECT_EQ(journal.lines.back(), "10/03/2026 09:30:00" + c.line) << c.what;
    EXPECT_EQ(journal.shown, shownBefore + 1) << c.what;
    store::DataSet& requests = c.personal ? personal(c.number) : official(c.number);
    EXPECT_NE(requests["C_EST"].asString(), "R") << c.what;
    EXPECT_EQ(requests["N_EXPE"].asInteger(), 810 + c.number) << c.what;
    EXPECT_TRUE(requests[c.personal ? "X_OBS" : "X_RECHAZO"].asString().isEmpty()) << c.what;
  }
  EXPECT_EQ(official(40)["C_EST"].asString(), "C");
  EXPECT_EQ(personal(42)["C_EST"].asString(), "C");
  EXPECT_EQ(personal(42)["F_CON"].asDate(), QDate(2026, 3, 5));

  // A new answer of an answered request is no step back: it is applied.
  answer("c_ped=42\r\nc_reg=112\r\nn_expe=953\r\nc_est=C\r\nc_res=S\r\n", false);
  EXPECT_TRUE(answers->procesar_contestacion_p());
  EXPECT_EQ(personal(42)["N_EXPE"].asInteger(), 953);
}

}  // namespace
}  // namespace orq::exchange
