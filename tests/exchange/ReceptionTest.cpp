// The road of a request over real mail, and the reception's edge cases and faults, against
// the simulator: the package as the central office receives it, answers applied, messages
// deleted only once their effect is saved, others forwarded, failures left on the server.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "tests/exchange/MailFixture.h"

namespace orq::exchange {
namespace {

using test::readFile;

class ReceptionTest : public MailFixture {
 protected:
  QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.back(); }
  QStringList pedDatKeys(const QJsonObject& message) const {
    QStringList keys;
    for (const auto& line : message["ped_dat"].toObject()["lines"].toArray()) keys << line.toArray()[0].toString();
    return keys;
  }
};

TEST_F(ReceptionTest, TheRoadOfAnOfficialAndAPersonalRequest) {
  plantOfficial(1520);
  plantPersonal(77);
  start();
  card("h1520.12");
  documents("d1520.12");
  card("hp77.112");
  documents("dp77.112");
  showOfficial(1520);
  package->enviar_pedido();
  showPersonal(77);
  package->enviar_pedido_p();
  ASSERT_EQ(install.prompter.shown, std::vector<std::string>{});

  const auto received = sim->received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0]["subject"].toString(), "PEDIDO OFICIAL");
  EXPECT_EQ(received[0]["attachments"].toArray().size(), 3);
  EXPECT_EQ(readFile(sim->receivedFile(1, "huella.tif")), readFile(file("h1520.12")));
  EXPECT_EQ(readFile(sim->receivedFile(1, "docu.tif")), readFile(file("d1520.12")));
  const QStringList official = pedDatKeys(received[0]);
  EXPECT_EQ(official.first(), "c_ped");
  EXPECT_EQ(official.mid(official.indexOf("c_carped"), 3), (QStringList{"c_carped", "x_expp", "c_clasder"}));
  EXPECT_EQ(official.mid(official.size() - 3), (QStringList{"m_exc_art51", "m_tomada_kvt", "x_org"}));
  EXPECT_TRUE(received[0]["ped_dat"].toObject()["crlf_only"].toBool());
  EXPECT_EQ(received[0]["ped_dat"].toObject()["header"].toString(), "[DATA]");
  EXPECT_EQ(received[1]["subject"].toString(), "PEDIDO PERSONAL");
  EXPECT_EQ(pedDatKeys(received[1]).mid(pedDatKeys(received[1]).size() - 4),
            (QStringList{"m_exc_art51", "MAC", "IP", "Host"}));
  showOfficial(1520);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "E");
  EXPECT_TRUE((*dm.ped)["M_ENVIADO"].asBoolean());
  showPersonal(77);
  EXPECT_EQ((*dm.pedp)["C_EST"].asString(), "E");

  sim->answer({"confirm", "1520", "12", "--n-expe", "815"});
  sim->answer({"official", "1520", "12", "--n-expe", "815"});
  sim->answer({"personal", "77", "112", "--n-expe", "9001", "--state", "T", "--no-image"});
  sim->answer({"personal", "77", "112", "--n-expe", "9001", "--state", "C", "--c-res", "S"});
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 4 - No procesados: 0 - Reenviados: 0 ");
  EXPECT_EQ(sim->mailboxCount(), 0);
  showOfficial(1520);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "C");
  EXPECT_EQ((*dm.ped)["N_EXPE"].asInteger(), 815);
  EXPECT_EQ((*dm.ped)["F_CON"].asDate(), kToday);
  EXPECT_TRUE(exists("c1520.12"));
  showPersonal(77);
  EXPECT_EQ((*dm.pedp)["C_EST"].asString(), "C");
  EXPECT_EQ((*dm.pedp)["N_EXPE"].asInteger(), 9001);
  EXPECT_TRUE(exists("cp77.112"));
  EXPECT_EQ(journal.lines.filter("Pedido Oficial 1520 Recibido y en Trámite").size(), 1);
  EXPECT_EQ(journal.lines.filter("Pedido Personal 77 Recibido y en Trámite").size(), 1);
  EXPECT_EQ(journal.lines.filter("Pedido Personal 77 Contestado").size(), 1);
  EXPECT_FALSE(answerExists("resp.dat") || answerExists("resp.tif"));

  // A rejection after the answer comes late: the request keeps its answer, the journal says
  // so, and the message leaves the server instead of coming back at every run.
  sim->answer({"reject", "1520", "12", "--n-expe", "815", "--obs", "FOTOCOPIA ILEGIBLE"});
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 1 - No procesados: 0 - Reenviados: 0 ");
  EXPECT_EQ(sim->mailboxCount(), 0);
  showOfficial(1520);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "C");
  EXPECT_TRUE((*dm.ped)["X_RECHAZO"].asString().isEmpty());
  EXPECT_TRUE(journal.lines.back().endsWith("  Pedido Oficial 1520 ya contestado: no se aplica el estado R que informa ORQ Central"));
  const std::string log = readFile(file("VadeloLog.log"));
  EXPECT_NE(log.find("Tema: RECHAZO - MailIndex: 1 - DeleteMail OK"), std::string::npos);
}

TEST_F(ReceptionTest, ThreeMessagesTheSecondForwarded) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  plantOfficial(6, {{"C_EST", std::string("E")}});
  start();
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  sim->drop("BOLETIN INFORMATIVO");
  sim->answer({"confirm", "6", "12", "--n-expe", "701"});
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 2 - No procesados: 0 - Reenviados: 1 ");
  EXPECT_EQ(sim->mailboxCount(), 0);
  const auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["subject"].toString(), "BOLETIN INFORMATIVO (REENVIO ORQ REGIONAL)");
  EXPECT_EQ(received[0]["rcpt_tos"].toArray().first().toString(), test::CentralSim::kForward);
  showOfficial(6);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
}

TEST_F(ReceptionTest, WhatCannotBeAppliedStaysOnTheServer) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  start();
  sim->answer({"confirm", "5", "13", "--n-expe", "700"});  // another office's request 5
  sim->answer({"official", "5", "12", "--n-expe", "700", "--no-image"});
  for (int run = 1; run <= 2; ++run) {
    reception->ProcesarCorreo();
    EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 0 - No procesados: 2 - Reenviados: 0 ");
    EXPECT_EQ(journal.lines.size(), 2 * run);
  }
  EXPECT_TRUE(journal.lines[0].contains(" - Error al procesar correo: Error RecibirMsgIndyToOrq: No se pudo procesar el "
                                        "mensaje en la base ORQ: ERROR ProcesaMsgIndyToORQ: Error al confirmar pedido oficial"));
  EXPECT_TRUE(journal.lines[1].contains("Error al procesar pedido oficial contestado"));
  EXPECT_EQ(sim->mailboxCount(), 2);
  showOfficial(5);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "E");
}

TEST_F(ReceptionTest, MissingAccountSettingsStopTheRun) {
  start();
  dm.SetAmb("emailFwd", "");
  dm.SetAmb("pop3Port", "0");
  mail->LoadMailConfig();
  sim->drop("ALGO");
  dm.ReceiveIfIdle();  // no hook: nothing runs
  reception->RecibirCorreo();
  EXPECT_EQ(install.prompter.shown,
            std::vector<std::string>{"ORQ - Regional: Falta configurar datos del correo: \rPuerto Pop3\rCuenta de reenvío"});
  EXPECT_EQ(sim->mailboxCount(), 1);
}

TEST_F(ReceptionTest, GarbageAnswersAreReportedAndKept) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  start();
  test::writeFile(file("basura.bin"), std::string("\x00\xff\x13garbage\r\n=\r\n[DATA", 20));
  sim->answer({"confirm", "5", "12", "--resp-dat", QString::fromStdString(file("basura.bin").string())});
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 1 - No procesados: 1 - Reenviados: 0 ");
  EXPECT_EQ(sim->mailboxCount(), 1);
  showOfficial(5);
  EXPECT_EQ((*dm.ped)["N_EXPE"].asInteger(), 700);
}

TEST_F(ReceptionTest, MalformedAndHugeMessagesFailAloneWithAClearError) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  start();
  sim->dropRaw("From: central@orq-central.test\r\nSubject: CONFIRMO\r\nContent-Type: multipart/mixed; boundary=\"X\"\r\n"
               "\r\n--X\r\nContent-Disposition: attachment; filename=\"resp.dat\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
               "%%%% not base64 \x01\x02\r\n--X\r\n\r\n");  // a part without end, garbage content
  std::string huge = "From: central@orq-central.test\r\nSubject: CONFIRMO\r\n\r\n";
  huge.append(size_t(TdmMail::kMaxMessageBytes) + 1024, 'x');
  sim->fillMailbox(huge, 1);
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 1 - No procesados: 2 - Reenviados: 0 ");
  ASSERT_EQ(journal.lines.size(), 3);
  EXPECT_TRUE(journal.lines.filter("demasiado grande").size() == 1) << journal.lines.join('\n').toStdString();
  EXPECT_EQ(sim->mailboxCount(), 2);
  showOfficial(5);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
}

TEST_F(ReceptionTest, AMailboxThatDiesMidRunLosesNothing) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  plantOfficial(6, {{"C_EST", std::string("E")}});
  start();
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  sim->answer({"confirm", "6", "12", "--n-expe", "701"});
  // The server dies once the first answer is saved, before its delete.
  struct KillingJournal : RecordingJournal {
    test::CentralSim* sim = nullptr;
    void AddLine(const QString& line) override {
      RecordingJournal::AddLine(line);
      if (sim) std::exchange(sim, nullptr)->killMailbox();
    }
  } killing;
  killing.sim = sim.get();
  answers->hooks().journal = &killing;
  reception->ProcesarCorreo();
  EXPECT_TRUE(lastStatus().startsWith("Error al procesar mensajes de correo: Error GetTotMsgInbox: Error ConnectPOP3: "))
      << lastStatus().toStdString();
  EXPECT_TRUE(killing.lines.filter("No se pudo eliminar mensaje de la bandeja de entrada").size() == 1);
  EXPECT_EQ(sim->mailboxCount(), 2) << "nothing deleted without its QUIT";
  showOfficial(6);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "E");

  sim->restart();
  sim->configure(dm);
  mail->LoadMailConfig();
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 2 - No procesados: 0 - Reenviados: 0 ");
  EXPECT_EQ(sim->mailboxCount(), 0);
  showOfficial(5);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
  showOfficial(6);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
}

TEST_F(ReceptionTest, ARefusedSendMarksNothingSent) {
  plantOfficial(9);
  start();
  card("h9.12");
  sim->refuseSmtp(true);
  showOfficial(9);
  package->enviar_pedido();
  ASSERT_EQ(install.prompter.shown.size(), 2u);
  EXPECT_TRUE(QString::fromStdString(install.prompter.shown[0]).startsWith("ORQ - Regional: Error al enviar: Error SendMail: "));
  EXPECT_EQ(install.prompter.shown[1], "ORQ - Regional: No se pudo enviar el pedido");
  showOfficial(9);
  EXPECT_FALSE((*dm.ped)["M_ENVIADO"].asBoolean());
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "I");
  sim->refuseSmtp(false);
  install.prompter.shown.clear();
  package->enviar_pedido();
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "E");
}

TEST_F(ReceptionTest, ADeeplyNestedMessageIsRefusedUnreadAndTheRunGoesOn) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  start();
  sim->dropRaw(NestedMessage(5000));             // an answer's subject: its files would be saved
  sim->dropRaw(NestedMessage(5000, "BOLETIN"));  // any other subject: it would be forwarded
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 1 - No procesados: 2 - Reenviados: 0 ");
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 0 - No procesados: 2 - Reenviados: 0 ");
  EXPECT_EQ(sim->mailboxCount(), 2);
  EXPECT_TRUE(sim->received().empty());
  EXPECT_EQ(journal.lines.filter(" - Error al procesar correo: ").filter("anidadas en más de 20 niveles").size(), 4)
      << journal.lines.join('\n').toStdString();
  showOfficial(5);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
}

TEST_F(ReceptionTest, AnAnswerWritesOnlyItsAnswerFilesIntoTheProgramFolder) {
  plantOfficial(1, {{"C_EST", std::string("E")}});
  start();
  card("h1.12");
  test::writeFile(file("fmodelo.bemepe"), "plantilla de la ficha");
  test::writeFile(file("bmp2wsq"), "#!/bin/sh\necho conversor\n");
  const std::vector<std::string> own = {"h1.12", "fmodelo.bemepe", "bmp2wsq"};
  std::map<std::string, std::string> before;
  for (const std::string& name : own) before[name] = readFile(file(name));
  const auto central = install.folder / "central";
  std::filesystem::create_directory(central);
  test::writeFile(central / "RESP.DAT", "[DATA]\r\nc_ped=1\r\nc_reg=12\r\nn_expe=700\r\nc_est=T\r\n");
  std::vector<std::filesystem::path> attachments = {central / "RESP.DAT"};
  for (const std::string& name : own) {
    test::writeFile(central / name, "reemplazo");
    attachments.push_back(central / name);
  }
  sim->drop("CONFIRMO", attachments);
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 1 - No procesados: 0 - Reenviados: 0 ");
  for (const std::string& name : own) EXPECT_EQ(readFile(file(name)), before[name]) << name;
  const QStringList notSaved = journal.lines.filter("no es un archivo de contestación y no se guardó");
  ASSERT_EQ(notSaved.size(), 3) << journal.lines.join('\n').toStdString();
  EXPECT_TRUE(notSaved[0].endsWith(" - Mensaje \"CONFIRMO\": el adjunto \"h1.12\" no es un archivo de contestación y no se "
                                   "guardó"));
  showOfficial(1);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
}

TEST_F(ReceptionTest, AnAnswerImageThatDoesNotDecodeIsNotAppliedAndStays) {
  plantOfficial(1, {{"C_EST", std::string("T")}, {"N_EXPE", 700.0}});
  start();
  documents("c1.12");  // an earlier answer image
  const std::string stored = readFile(file("c1.12"));
  const auto central = install.folder / "central";
  std::filesystem::create_directory(central);
  test::writeFile(central / "resp.dat", "[DATA]\r\nc_ped=1\r\nc_reg=12\r\nn_expe=815\r\n");
  const std::string claiming = test::layoutFirstTiff(65000, 65000, 48);
  ASSERT_EQ(claiming.size(), 222u);
  test::writeFile(central / "resp.tif", claiming);
  sim->drop(dm.GetAmb("x_msgexp"), {central / "resp.dat", central / "resp.tif"});
  reception->ProcesarCorreo();
  EXPECT_EQ(lastStatus(), "Total mensajes de correo: Procesados: 0 - No procesados: 1 - Reenviados: 0 ");
  EXPECT_EQ(sim->mailboxCount(), 1);
  EXPECT_EQ(readFile(file("c1.12")), stored);
  showOfficial(1);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");
  EXPECT_EQ((*dm.ped)["N_EXPE"].asInteger(), 700);
  EXPECT_FALSE((*dm.ped)["M_CONTESTA"].asBoolean());
  EXPECT_EQ(journal.lines.filter("  Pedido Oficial 1: la imagen de la contestación (resp.tif) no se puede leer y la "
                                 "contestación no se aplicó: la página 1 dice medir 65000 × 65000 puntos")
                .size(),
            1)
      << journal.lines.join('\n').toStdString();
  EXPECT_EQ(journal.lines.filter("Error al procesar pedido oficial contestado").size(), 1);
}

}  // namespace
}  // namespace orq::exchange
