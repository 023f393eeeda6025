// orqdb send and orqdb receive against the simulator: the headless send of a request as its
// window's button does it, with every message printed and questions answered as told, and one
// reception run printing status, messages and journal lines, its printing (answer images, the
// personal answer letter) written as PDF.
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

#include "exchange/ImapMailbox.h"
#include "tests/exchange/MailFixture.h"

namespace orq::exchange {
namespace {

class OrqdbMailTest : public MailFixture {
 protected:
  int orqdb(const QStringList& args) {
    QProcess tool;
    tool.start(ORQDB_PATH, args);
    tool.waitForFinished(120000);
    output = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return tool.exitCode();
  }
  QString folder() const { return QString::fromStdString(install.folder.path().string()); }
  // The simulator, the account and the web services, the tables left to orqdb (its start packs
  // them).
  void startForTool() {
    start();
    sim->configureWeb(dm);
    dm.SetAmb("m_impconfp", "S");  // the personal answer letter is printed on arrival
    for (store::DbfDataSet* table : dm.tables()) table->close();
  }
  QStringList output;
};

TEST_F(OrqdbMailTest, SendThenReceive) {
  plantOfficial(31);
  plantPersonal(32, {{"C_EST", std::string("E")}, {"F_PAGO", dbf::Date{2026, 3, 1}}});
  startForTool();
  card("h31.12");
  card("hp32.112");
  documents("dp32.112");

  EXPECT_EQ(orqdb({"send", folder(), "ped", "31"}), 0) << output.join('\n').toStdString();
  EXPECT_TRUE(output.isEmpty()) << output.join('\n').toStdString();
  EXPECT_EQ(orqdb({"send", folder(), "pedp", "32"}), 1);
  EXPECT_EQ(output, QStringList{"Advertencia: Este pedido ya fue enviado ¿Está seguro que desea volver a enviarlo?"});
  EXPECT_EQ(orqdb({"send", folder(), "pedp", "32", "--yes"}), 0) << output.join('\n').toStdString();
  ASSERT_EQ(sim->received().size(), 2u);

  sim->answer({"confirm", "31", "12", "--n-expe", "815"});
  sim->answer({"official", "31", "12", "--n-expe", "815"});
  EXPECT_EQ(orqdb({"receive", folder()}), 0) << output.join('\n').toStdString();
  EXPECT_TRUE(output.contains("Total mensajes de correo: Procesados: 2 - No procesados: 0 - Reenviados: 0 "))
      << output.join('\n').toStdString();
  EXPECT_EQ(output.filter("Pedido Oficial 31 Recibido y en Trámite").size(), 1);
  EXPECT_NE(test::readFile(file("logp.txt")).find("  Pedido Oficial 31 Recibido y en Tr\xE1mite\r\n"), std::string::npos)
      << "the run's journal lines are kept as the program keeps them";
  // Each answer's PDF is named after its request and person.
  EXPECT_TRUE(std::filesystem::exists(install.folder / "impresiones" / "Contestación 31-12 GOMEZ ANSELMO.pdf"));
  EXPECT_TRUE(output.contains("printed: " + folder() + "/impresiones/Contestación 31-12 GOMEZ ANSELMO.pdf"))
      << output.join('\n').toStdString();
  dm.ped->open();
  showOfficial(31);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "C");
  dm.ped->close();

  // A personal answer: applied, its letter and its image printed (as PDF files here).
  sim->answer({"personal", "32", "112", "--state", "C", "--n-expe", "4410", "--c-res", "N"});
  EXPECT_EQ(orqdb({"receive", folder()}), 0) << output.join('\n').toStdString();
  EXPECT_EQ(output.filter("Pedido Personal 32 Contestado").size(), 1) << output.join('\n').toStdString();
  const auto letter = install.folder / "impresiones" / "contestacion32.pdf";
  ASSERT_TRUE(std::filesystem::exists(letter)) << output.join('\n').toStdString();
  QProcess text;
  text.start("pdftotext", {"-layout", QString::fromStdString(letter.string()), "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("LUNARDI"));
  EXPECT_TRUE(std::filesystem::exists(install.folder / "impresiones" / "Contestación 32-112 LUNARDI BRISA.pdf"));

  sim->answer({"confirm", "31", "13"});
  EXPECT_EQ(orqdb({"receive", folder()}), 1);
  EXPECT_EQ(output.filter("Error al procesar correo").size(), 1);
}

// In the desktop-mail-client mode both commands work on the office's IMAP account: the send
// goes through its submission server, the reception handles the unread answers (a SETESTADO's
// lists read from the counter-prefixed files), and at the end of the command its trash keeps
// only what the clerk put there.
TEST_F(OrqdbMailTest, SendAndReceiveInTheDesktopMailClientMode) {
  plantOfficial(31);
  plantOfficial(41, {{"C_EST", std::string("E")}});
  start();
  sim->configureImap(dm);
  dm.SetAmb("max_contes", "5");
  for (store::DbfDataSet* table : dm.tables()) table->close();
  card("h31.12");
  EXPECT_EQ(orqdb({"send", folder(), "ped", "31"}), 0) << output.join('\n').toStdString();
  ASSERT_EQ(sim->received().size(), 1u);
  EXPECT_EQ(sim->received()[0]["subject"].toString(), "PEDIDO OFICIAL");

  sim->answer({"confirm", "31", "12", "--n-expe", "815"});
  const auto lists = install.folder.path() / "listas";
  std::filesystem::create_directories(lists);
  test::writeFile(lists / "EstOfi.DAT", "41;T|830\r\n");
  sim->drop("SETESTADO", {lists / "EstOfi.DAT"});
  sim->deliver("From: maria@orq-central.test\r\nSubject: BORRADO POR LA CLERK\r\n\r\nhola\r\n", "Trash", true);
  EXPECT_EQ(orqdb({"receive", folder()}), 0) << output.join('\n').toStdString();
  EXPECT_EQ(output.filter("Pedido Oficial 31 Recibido y en Trámite").size(), 1) << output.join('\n').toStdString();
  EXPECT_EQ(output.filter("Estado de pedidos oficiales en ORQ Central al ").size(), 1) << "read from 2estofi.dat";
  EXPECT_FALSE(exists("2estofi.dat"));
  dm.ped->open();
  showOfficial(41);
  EXPECT_EQ((*dm.ped)["N_EXPE"].asInteger(), 830);
  dm.ped->close();
  EXPECT_EQ(sim->mailboxCount(), 0) << "the answer left the inbox";
  dm.amb->open();
  std::vector<QString> trash;
  for (const auto& message : ImapMailbox(DesktopMailAccount::Load(dm)).folder("Trash")) trash.push_back(message.subject);
  EXPECT_EQ(trash, std::vector<QString>{"BORRADO POR LA CLERK"});

  // An answer for a request this office does not have is not applied: it stays in the inbox,
  // and the exit status says so.
  sim->answer({"confirm", "99", "12", "--n-expe", "1"});
  EXPECT_EQ(orqdb({"receive", folder()}), 1) << output.join('\n').toStdString();
  EXPECT_EQ(sim->mailboxCount(), 1);

  dm.SetAmb("imapPwdE", store::Tdm::Complement("equivocada"));
  dm.amb->close();
  EXPECT_EQ(orqdb({"receive", folder()}), 1);
  EXPECT_EQ(output.filter("Error al conectarse al buzón de correo (IMAP)").size(), 1) << output.join('\n').toStdString();
}

// A "SETESTADO" answer: its state lists applied and listed as the program's central-status
// window does it; an answered request the list reports in process keeps its answer, and the
// journal line that says so is kept in logp.txt.
TEST_F(OrqdbMailTest, ReceiveAppliesTheStateListsOfASetEstado) {
  plantOfficial(41, {{"C_EST", std::string("E")}});
  plantOfficial(43, {{"C_EST", std::string("C")}, {"M_CONTESTA", true}});
  plantPersonal(42, {{"C_EST", std::string("E")}});
  startForTool();
  const auto lists = install.folder.path() / "listas";
  std::filesystem::create_directories(lists);
  test::writeFile(lists / "EstOfi.DAT", "41;T|830\r\n43;T|831\r\n");
  test::writeFile(lists / "EstPriv.DAT", "42;R|832\r\n");
  sim->drop("SETESTADO", {lists / "EstOfi.DAT", lists / "EstPriv.DAT"});

  EXPECT_EQ(orqdb({"receive", folder()}), 0) << output.join('\n').toStdString();
  EXPECT_TRUE(output.contains("Total mensajes de correo: Procesados: 1 - No procesados: 0 - Reenviados: 0 "))
      << output.join('\n').toStdString();
  EXPECT_EQ(output.filter("Estado de pedidos oficiales en ORQ Central al ").size(), 1);
  EXPECT_EQ(output.filter("Estado de pedidos personales en ORQ Central al ").size(), 1);
  EXPECT_EQ(sim->mailboxCount(), 0);
  EXPECT_FALSE(exists("EstOfi.DAT") || exists("EstPriv.DAT"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(install.folder / "trabajo"))
    EXPECT_FALSE(entry.path().filename() == "EstOfi.DAT" || entry.path().filename() == "EstPriv.DAT") << entry.path();
  const QString late = "  Pedido Oficial 43 ya contestado: no se aplica el estado T que informa ORQ Central";
  EXPECT_EQ(output.filter(late).size(), 1) << output.join('\n').toStdString();
  EXPECT_NE(test::readFile(file("logp.txt")).find(late.toStdString() + "\r\n"), std::string::npos);
  dm.ped->open();
  dm.pedp->open();
  showOfficial(41);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
  EXPECT_EQ((*dm.ped)["N_EXPE"].asInteger(), 830);
  showOfficial(43);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "C");
  showPersonal(42);
  EXPECT_EQ((*dm.pedp)["C_EST"].asString(), "R");
  dm.ped->close();
  dm.pedp->close();
}

// With live scan on, a personal request goes only with the operator's fingerprint confirmation,
// which a terminal cannot give: without it the send is refused and nothing leaves.
TEST_F(OrqdbMailTest, SendRefusesAPersonalRequestWithoutTheOperatorsConfirmationUnderLiveScan) {
  plantPersonal(34, {{"F_PAGO", dbf::Date{2026, 3, 1}}});
  plantPersonal(35, {{"F_PAGO", dbf::Date{2026, 3, 1}}, {"VERIF_ID", 0.0}});
  plantPersonal(36, {{"F_PAGO", dbf::Date{2026, 3, 1}}, {"VERIF_ID", 5.0}, {"C_LOGIN", std::string("mperez")}});
  install.setSetting("LiveScan", "Plano");
  startForTool();
  for (const char* number : {"34", "35", "36"}) {
    card(std::string("hp") + number + ".112");
    documents(std::string("dp") + number + ".112");
  }
  for (const char* unconfirmed : {"34", "35"}) {
    EXPECT_EQ(orqdb({"send", folder(), "pedp", unconfirmed, "--yes"}), 1) << unconfirmed;
    EXPECT_EQ(output, QStringList{"ORQ - Regional: Lo sentimos, no se puede enviar el pedido sin la confirmación biométrica"});
  }
  EXPECT_TRUE(sim->received().empty());
  EXPECT_EQ(orqdb({"send", folder(), "pedp", "36"}), 0) << output.join('\n').toStdString();
  ASSERT_EQ(sim->received().size(), 1u);
  const QJsonArray lines = sim->received()[0]["ped_dat"].toObject()["lines"].toArray();
  EXPECT_TRUE(lines.contains(QJsonArray{"verif_id", "5"})) << QJsonDocument(lines).toJson().toStdString();
}

// A personal request whose data differ from its payment slip's: the comparison is asked as a
// question, and only --yes sends it.
TEST_F(OrqdbMailTest, SendAsksWhenTheRequestDiffersFromItsSlip) {
  plantPersonal(33, {{"C_PAGO", std::string("B2000012345")}, {"F_PAGO", dbf::Date{2026, 3, 1}}});
  startForTool();
  card("hp33.112");
  documents("dp33.112");
  const QString question = "Confirmar: Aún hay datos que difieren de la boleta Está seguro que desea continuar?";
  EXPECT_EQ(orqdb({"send", folder(), "pedp", "33"}), 1);
  EXPECT_EQ(output, QStringList{question});
  EXPECT_TRUE(sim->received().empty());
  EXPECT_EQ(orqdb({"send", folder(), "pedp", "33", "--yes"}), 0) << output.join('\n').toStdString();
  EXPECT_EQ(output.value(0), question);
  EXPECT_EQ(sim->received().size(), 1u);
}

TEST_F(OrqdbMailTest, AnAnswerImageThatDoesNotDecodeIsNeitherAppliedNorPrinted) {
  plantOfficial(31, {{"C_EST", std::string("T")}});
  startForTool();
  const auto central = install.folder / "central";
  std::filesystem::create_directory(central);
  test::writeFile(central / "resp.dat", "[DATA]\r\nc_ped=31\r\nc_reg=12\r\nn_expe=815\r\n");
  test::writeFile(central / "resp.tif", test::layoutFirstTiff(1200, 600, 1000));  // cut short
  sim->drop("CONTESTACION OFICIAL", {central / "resp.dat", central / "resp.tif"});
  EXPECT_EQ(orqdb({"receive", folder()}), 1);
  EXPECT_TRUE(output.contains("Total mensajes de correo: Procesados: 0 - No procesados: 1 - Reenviados: 0 "))
      << output.join('\n').toStdString();
  EXPECT_EQ(output.filter("Pedido Oficial 31: la imagen de la contestación (resp.tif) no se puede leer y la contestación "
                          "no se aplicó: los datos de la página 1 están dañados o incompletos")
                .size(),
            1)
      << output.join('\n').toStdString();
  EXPECT_FALSE(std::filesystem::exists(install.folder / "impresiones" / "Contestación 31-12 GOMEZ ANSELMO.pdf"));
  EXPECT_FALSE(exists("c31.12"));
  EXPECT_EQ(sim->mailboxCount(), 1);
}

}  // namespace
}  // namespace orq::exchange
