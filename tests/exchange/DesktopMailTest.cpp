// The desktop-mail-client mode against the simulator's real Dovecot over IMAP: only unread
// answers are handled, MaxAnswers at a time, each ends read in the trash; other mail is left
// as it was; answer files carry the reception counter; the trash is emptied at program end of
// what this run put there only, and not at all by a server that cannot remove single messages;
// a server that dies mid-run loses no answer; a send over STARTTLS or TLS trusts the office's CA,
// and a forged server certificate under the genuine intermediate gets neither login nor message.
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

#include "exchange/DesktopMailClient.h"
#include "exchange/ImapMailbox.h"
#include "tests/exchange/MailFixture.h"
#include "tests/exchange/TlsPeers.h"

namespace orq::exchange {
namespace {

using Summaries = std::vector<ImapMailbox::Summary>;

// A plain message from the central office, with its subject and, when given, a resp.dat.
std::string centralMessage(const std::string& subject, const std::string& respDat = {}) {
  std::string text = "From: central@orq-central.test\r\nTo: regional12@orq-central.test\r\nSubject: " + subject +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                     "Content-Type: text/plain\r\n\r\nhola\r\n";
  if (!respDat.empty())
    text += "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"resp.dat\"\r\n\r\n" +
            respDat + "\r\n";
  return text + "--b--\r\n";
}

std::string confirmation(int number) {
  return "[DATA]\r\nc_ped=" + std::to_string(number) + "\r\nc_reg=12\r\nn_expe=900\r\nc_est=T\r\n";
}

class DesktopMailTest : public MailFixture {
 protected:
  void startDesktop(std::optional<test::CentralSim::Tls> tls = std::nullopt,
                    test::CentralSim::ImapLacks lacks = test::CentralSim::ImapLacks::Nothing) {
    start(false);
    sim = std::make_unique<test::CentralSim>(tls, lacks);
    sim->configure(dm);
    sim->configureImap(dm);
    transport->DesktopMailClientMode = true;
    client = std::make_unique<DesktopMailClient>(dm, *answers, *reception, hooks);
    transport->SendByOutlook = [this](const QString& to, const QString& subject, const QStringList& names,
                                      const QString& body) { return client->SendByOutlook(to, subject, names, body); };
  }
  Summaries inbox() { return ImapMailbox(DesktopMailAccount::Load(dm)).inbox(); }
  Summaries trash() { return ImapMailbox(DesktopMailAccount::Load(dm)).folder("Trash"); }
  QString state(int number) {
    showOfficial(number);
    return (*dm.ped)["C_EST"].asString();
  }
  static QStringList describe(const Summaries& messages) {
    QStringList lines;
    for (const auto& message : messages)
      lines << message.subject + (message.seen ? " (leído)" : "") + (message.deleted ? " (eliminado)" : "");
    return lines;
  }

  DesktopMailHooks hooks;
  std::unique_ptr<DesktopMailClient> client;
  test::CentralSim* killOnce = nullptr;  // the server to kill at the first move of the progress bar
};

// Run against a server with MOVE and one without it (COPY, \Deleted and UID EXPUNGE instead).
class DesktopMailMoveTest : public DesktopMailTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopMailMoveTest, UnreadAnswersOneRunAtATimeOtherMailUntouched) {
  for (int number : {5, 6, 7, 8}) plantOfficial(number, {{"C_EST", std::string("E")}});
  startDesktop(std::nullopt, GetParam() ? test::CentralSim::ImapLacks::Move : test::CentralSim::ImapLacks::Nothing);
  dm.MaxAnswers = 1;
  sim->deliver(centralMessage("CONFIRMO", confirmation(8)), {}, true);  // already read in the client
  for (int number : {5, 6, 7}) sim->deliver(centralMessage("CONFIRMO", confirmation(number)));
  sim->deliver(centralMessage("BOLETIN INFORMATIVO"));
  sim->deliver(centralMessage("CIRCULAR"), {}, true);

  client->RecibirOutlook();
  EXPECT_EQ(state(5), "T");
  EXPECT_EQ(state(6), "E");
  EXPECT_EQ(describe(trash()), QStringList{"CONFIRMO (leído)"});
  client->RecibirOutlook();
  client->RecibirOutlook();
  client->RecibirOutlook();  // nothing left to handle
  for (int number : {5, 6, 7}) EXPECT_EQ(state(number), "T") << number;
  EXPECT_EQ(state(8), "E") << "a read answer is never processed";
  EXPECT_EQ(describe(inbox()), (QStringList{"CONFIRMO (leído)", "BOLETIN INFORMATIVO", "CIRCULAR (leído)"}));
  EXPECT_EQ(describe(trash()), (QStringList{"CONFIRMO (leído)", "CONFIRMO (leído)", "CONFIRMO (leído)"}));
  EXPECT_EQ(client->counter(), 3);
  for (const char* name : {"1resp.dat", "2resp.dat", "3resp.dat"}) EXPECT_FALSE(answerExists(name)) << name;
  EXPECT_EQ(journal.lines.filter("Error").size(), 0) << journal.lines.join('\n').toStdString();

  // Program end: the clerk's own deleted mail stays in the trash.
  sim->deliver(centralMessage("MI CORREO BORRADO"), "Trash", true);
  client->PurgeDeletedItems();
  EXPECT_EQ(describe(trash()), QStringList{"MI CORREO BORRADO (leído)"});
  EXPECT_EQ(describe(inbox()).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopMailMoveTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SinMove" : "ConMove"; });

// A server without UIDPLUS cannot expunge single messages: the handled answers are copied to
// the trash and stay marked deleted in the inbox (an EXPUNGE would take the clerk's own deleted
// mail along), and the program-end purge leaves the trash as it is and says why.
TEST_F(DesktopMailTest, WithoutUidplusAnswersAreCopiedToTheTrashAndThePurgeIsRefused) {
  for (int number : {5, 6}) plantOfficial(number, {{"C_EST", std::string("E")}});
  startDesktop(std::nullopt, test::CentralSim::ImapLacks::UidplusAndMove);
  dm.MaxAnswers = 5;
  sim->deliver(centralMessage("CIRCULAR"), {}, true);
  for (int number : {5, 6}) sim->deliver(centralMessage("CONFIRMO", confirmation(number)));
  sim->deliver(centralMessage("BOLETIN INFORMATIVO"));
  sim->deliver(centralMessage("MI CORREO BORRADO"), "Trash", true);

  client->RecibirOutlook();
  EXPECT_EQ(state(5), "T");
  EXPECT_EQ(state(6), "T");
  const QStringList inboxAfter{"CIRCULAR (leído)", "CONFIRMO (leído) (eliminado)", "CONFIRMO (leído) (eliminado)",
                               "BOLETIN INFORMATIVO"};
  // The clerk's message in the trash takes its UID when the server first looks there: sorted.
  const auto sortedTrash = [this] {
    QStringList lines = describe(trash());
    lines.sort();
    return lines.join(" | ").toStdString();
  };
  const std::string trashAfter = "CONFIRMO (leído) | CONFIRMO (leído) | MI CORREO BORRADO (leído)";
  EXPECT_EQ(describe(inbox()).join(" | ").toStdString(), inboxAfter.join(" | ").toStdString());
  EXPECT_EQ(sortedTrash(), trashAfter);
  EXPECT_EQ(journal.lines.filter("Error").size(), 0) << journal.lines.join('\n').toStdString();
  client->RecibirOutlook();  // the copies left in the inbox are read: never handled again
  EXPECT_EQ(client->counter(), 2);

  client->PurgeDeletedItems();
  EXPECT_EQ(journal.lines
                .filter("Error al vaciar la papelera del correo (IMAP): El servidor IMAP no permite eliminar mensajes "
                        "sueltos de la papelera")
                .size(),
            1)
      << journal.lines.join('\n').toStdString();
  EXPECT_EQ(sortedTrash(), trashAfter);
  EXPECT_EQ(describe(inbox()).join(" | ").toStdString(), inboxAfter.join(" | ").toStdString());
}

// The trash deleted and made anew after the reception gives its new messages the UIDs the
// answers took in the old one: the purge must not take the clerk's mail for them.
TEST_F(DesktopMailTest, ATrashMadeAnewSinceTheReceptionIsNotEmptied) {
  for (int number : {5, 6}) plantOfficial(number, {{"C_EST", std::string("E")}});
  startDesktop();
  dm.MaxAnswers = 5;
  for (int number : {5, 6}) sim->deliver(centralMessage("CONFIRMO", confirmation(number)));
  client->RecibirOutlook();
  ASSERT_EQ(describe(trash()), (QStringList{"CONFIRMO (leído)", "CONFIRMO (leído)"}));

  sim->removeFolder("Trash");
  for (const char* subject : {"MI CORREO BORRADO 1", "MI CORREO BORRADO 2"}) sim->deliver(centralMessage(subject), "Trash", true);
  client->PurgeDeletedItems();
  EXPECT_EQ(journal.lines.filter("Error al vaciar la papelera del correo (IMAP): La carpeta de elementos eliminados cambió").size(), 1)
      << journal.lines.join('\n').toStdString();
  EXPECT_EQ(describe(trash()), (QStringList{"MI CORREO BORRADO 1 (leído)", "MI CORREO BORRADO 2 (leído)"}));
}

TEST_F(DesktopMailTest, AnAttachmentNamedRespTiffIsSavedWithTheCounterAsTif) {
  for (int number : {5, 6, 7}) plantOfficial(number, {{"C_EST", std::string("E")}});
  plantOfficial(1520, {{"C_EST", std::string("E")}});
  startDesktop();
  dm.MaxAnswers = 10;
  for (int number : {5, 6, 7}) sim->deliver(centralMessage("CONFIRMO", confirmation(number)));
  test::TempFolder files;
  test::writeFile(files / "resp.dat", "[DATA]\r\nc_ped=1520\r\nc_reg=12\r\nn_expe=815\r\n");
  test::writeTiff(files / "RESP.TIFF", {test::cardPage()});
  sim->drop(dm.GetAmb("x_msgexp"), {files / "resp.dat", files / "RESP.TIFF"});
  QStringList printed, titles;
  answers->hooks().printImage = [&](const QString& path, const QString& title) {
    printed << path;
    titles << title;
  };

  client->RecibirOutlook();
  EXPECT_EQ(client->counter(), 4);
  EXPECT_EQ(state(1520), "C");
  EXPECT_EQ((*dm.ped)["N_EXPE"].asInteger(), 815);
  EXPECT_EQ(test::readFile(file("c1520.12")), test::readFile(files / "RESP.TIFF"));
  EXPECT_EQ(printed.size(), 1);
  EXPECT_EQ(titles, QStringList{"Contestación 1520-12 GOMEZ ANSELMO"});
  EXPECT_FALSE(exists("4resp.tif") || exists("4resp.tiff") || exists("4resp.dat"));
  EXPECT_EQ(trash().size(), 4u);
}

TEST_F(DesktopMailTest, AServerKilledMidRunLosesNoAnswerAndTheNextRunPicksUp) {
  for (int number : {5, 6}) plantOfficial(number, {{"C_EST", std::string("E")}});
  hooks.progress = [this](int percent) {
    if (percent > 0 && killOnce) std::exchange(killOnce, nullptr)->killMailbox();
  };
  startDesktop();
  killOnce = sim.get();
  dm.MaxAnswers = 5;
  for (int number : {5, 6}) sim->deliver(centralMessage("CONFIRMO", confirmation(number)));

  client->RecibirOutlook();  // the first answer is applied, then the server dies
  EXPECT_EQ(state(5), "T");
  EXPECT_EQ(state(6), "E");
  EXPECT_EQ(journal.lines.filter("Error al recibir el correo (IMAP): ").size(), 1) << journal.lines.join('\n').toStdString();

  sim->restart();
  sim->configureImap(dm);
  EXPECT_EQ(describe(inbox()), QStringList{"CONFIRMO"}) << "the applied one went before the server died; the other is unread";
  client->RecibirOutlook();
  EXPECT_EQ(state(6), "T");
  EXPECT_EQ(state(5), "T");
  EXPECT_TRUE(inbox().empty());
  EXPECT_EQ(describe(trash()), (QStringList{"CONFIRMO (leído)", "CONFIRMO (leído)"}));
}

// One message of its own, attachments named as given.
std::string messageWith(const std::string& subject, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string text = "From: central@orq-central.test\r\nTo: regional12@orq-central.test\r\nSubject: " + subject +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                     "Content-Type: text/plain\r\n\r\nhola\r\n";
  for (const auto& [name, bytes] : files)
    text += "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name +
            "\"\r\n\r\n" + bytes + "\r\n";
  return text + "--b--\r\n";
}

// Answers that cannot be applied stay unread in the inbox, reported, and are tried again; a
// hostile message stops nothing; only answer files are written. The same mail on
// the POP3 road gives the same requests and the same journal.
TEST_F(DesktopMailTest, AnswersThatCannotBeAppliedStayUnreadAndTheRunGoesOn) {
  for (int number : {5, 6, 7, 8}) plantOfficial(number, {{"C_EST", std::string("E")}});
  startDesktop();
  dm.MaxAnswers = 20;
  const std::string official = dm.GetAmb("x_msgexp").toStdString();
  struct Case {
    const char* what;
    std::string message;
    bool applied;
  };
  const Case cases[] = {
      {"una contestación con resp.tif dañado",
       messageWith(official, {{"resp.dat", "[DATA]\r\nc_ped=5\r\nc_reg=12\r\nn_expe=815\r\n"}, {"resp.tif", "no es un tif"}}),
       false},
      {"un pedido que no existe", centralMessage("CONFIRMO", confirmation(99)), false},
      {"un nombre de 300 letras", messageWith("CONFIRMO", {{std::string(300, 'x') + ".dat", "basura"},
                                                           {"resp.dat", confirmation(6)}}), true},
      {"adjuntos que no son de contestación",
       messageWith("CONFIRMO", {{"informe.pdf", "%PDF"}, {"vadelo.desktop", "[Desktop Entry]"}, {"h8.12", "II*"},
                                {"resp.dat", confirmation(7)}}),
       true},
      {"un archivo que no se puede grabar", centralMessage("CONFIRMO", confirmation(8)), false},
  };
  for (const Case& c : cases) sim->deliver(c.message);
  std::filesystem::create_directories(answerFile("5resp.dat") / "ocupado");  // where the fifth answer's file goes

  client->RecibirOutlook();
  EXPECT_EQ(state(5), "E");
  EXPECT_EQ(state(6), "T");
  EXPECT_EQ(state(7), "T");
  EXPECT_EQ(state(8), "E");
  EXPECT_TRUE(install.prompter.shown.empty()) << install.prompter.shown.front();
  EXPECT_EQ(describe(inbox()), (QStringList{QString::fromStdString(official), "CONFIRMO", "CONFIRMO"}))
      << "what was not applied stays unread";
  EXPECT_EQ(trash().size(), 2u);
  EXPECT_FALSE(client->lastRunCompleted());
  EXPECT_EQ(client->lastRun().failed, 3);
  EXPECT_EQ(journal.lines.filter("Error al procesar correo").size(), 3) << journal.lines.join('\n').toStdString();
  EXPECT_EQ(journal.lines.filter("no es un archivo de contestación").size(), 4) << journal.lines.join('\n').toStdString();
  EXPECT_GE(journal.shown, 1);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(install.folder.path())) {
    const std::string name = entry.path().filename().string();
    for (const char* stranger : {"informe.pdf", "vadelo.desktop", "h8.12", "xxxxxxxx"})
      EXPECT_EQ(name.find(stranger), std::string::npos) << name;
  }

  std::filesystem::remove_all(answerFile("5resp.dat"));
  client->RecibirOutlook();  // tried again: only the unwritable one goes through now
  EXPECT_EQ(state(8), "T");
  EXPECT_EQ(describe(inbox()), (QStringList{QString::fromStdString(official), "CONFIRMO"}));
}

// A trash the account names but the server has not made yet (Debian's own Dovecot makes it only
// when asked, and lists it only once made), or no trash at all: each answer is applied once,
// marked read as soon as it is, and never again at the next run.
class DesktopMailTrashTest : public DesktopMailTest,
                             public ::testing::WithParamInterface<test::CentralSim::ImapLacks> {};

TEST_P(DesktopMailTrashTest, EachAnswerIsAppliedOnce) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  startDesktop(std::nullopt, GetParam());
  if (GetParam() == test::CentralSim::ImapLacks::MadeTrash) dm.SetAmb("imapPapelera", "Trash");
  dm.MaxAnswers = 5;
  sim->deliver(centralMessage("CONFIRMO", confirmation(5)));
  client->RecibirOutlook();
  EXPECT_EQ(client->lastRun().processed, 1);
  client->RecibirOutlook();
  EXPECT_EQ(client->lastRun().processed, 0) << "the second run finds nothing to apply";
  EXPECT_EQ(state(5), "T");
  if (GetParam() == test::CentralSim::ImapLacks::Trash) {
    EXPECT_EQ(describe(inbox()), QStringList{"CONFIRMO (leído)"});
    EXPECT_EQ(journal.lines.filter("no se pudo mover a la papelera").size(), 1) << journal.lines.join('\n').toStdString();
  } else {
    EXPECT_TRUE(inbox().empty());
    EXPECT_EQ(describe(trash()), QStringList{"CONFIRMO (leído)"});
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopMailTrashTest,
                         ::testing::Values(test::CentralSim::ImapLacks::MadeTrash, test::CentralSim::ImapLacks::Trash),
                         [](const auto& info) {
                           return info.param == test::CentralSim::ImapLacks::Trash ? "SinPapelera" : "PapeleraSinCrear";
                         });

// A message over the size bound is not fetched, and an unread answer the clerk marked deleted
// is the clerk's: both are left alone.
TEST_F(DesktopMailTest, OversizedAndDeletedAnswersAreLeftAlone) {
  for (int number : {5, 6}) plantOfficial(number, {{"C_EST", std::string("E")}});
  startDesktop();
  dm.MaxAnswers = 5;
  sim->deliver(messageWith("CONFIRMO", {{"resp.dat", confirmation(5)},
                                        {"relleno.bin", std::string(size_t(TdmMail::kMaxMessageBytes), 'a')}}));
  sim->deliver(centralMessage("CONFIRMO", confirmation(6)), {}, false, true);

  client->RecibirOutlook();
  EXPECT_EQ(state(5), "E");
  EXPECT_EQ(state(6), "E");
  EXPECT_EQ(describe(inbox()), (QStringList{"CONFIRMO", "CONFIRMO (eliminado)"}));
  EXPECT_EQ(journal.lines.filter("más de los").size(), 1) << journal.lines.join('\n').toStdString();
}

// A server sending more than the size it announced (played here by announcing one byte less
// than Dovecot's true size) is refused, and the session goes on; the announced size of an
// honest server is the message's exact size.
TEST_F(DesktopMailTest, AFetchStopsWhereTheAnnouncedSizeEnds) {
  startDesktop();
  sim->deliver(centralMessage("CONFIRMO", confirmation(7)));
  const ImapMailbox::Summary item = inbox().at(0);
  ImapMailbox mailbox(DesktopMailAccount::Load(dm));
  try {
    mailbox.fetch(item.uid, item.size - 1);
    ADD_FAILURE() << "more than announced was taken";
  } catch (const ImapMailbox::MessageRefused& e) {
    EXPECT_EQ(std::string(e.what()), "El servidor envió más de lo que anunció para el mensaje " + item.uid + " (" +
                                         std::to_string(item.size - 1) + " bytes)");
  }
  EXPECT_EQ(qint64(mailbox.fetch(item.uid, item.size).size()), item.size);
  EXPECT_EQ(describe(inbox()), QStringList{"CONFIRMO"});
}

TEST_F(DesktopMailTest, ASendSkipsMissingAttachmentsGoesThroughTheSubmissionLoginAndLeavesACopyInSent) {
  startDesktop();
  test::writeFile(file("ped.dat"), "[DATA]\r\nc_ped=1520\r\n");
  card("huella.tif");
  ASSERT_FALSE(exists("docu.tif"));
  ASSERT_TRUE(transport->Send("central@orq-central.test", "PEDIDO OFICIAL", {"ped.dat", "huella.tif", "docu.tif"},
                              "Pedido 1520"));
  const auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["subject"].toString(), "PEDIDO OFICIAL");
  QStringList attached;
  for (const auto& name : received[0]["attachments"].toArray()) attached << name.toString();
  EXPECT_EQ(attached, (QStringList{"ped.dat", "huella.tif"}));
  EXPECT_EQ(test::readFile(sim->receivedFile(1, "huella.tif")), test::readFile(file("huella.tif")));
  EXPECT_EQ(describe(ImapMailbox(DesktopMailAccount::Load(dm)).folder("Sent")), QStringList{"PEDIDO OFICIAL (leído)"});

  // A mailbox that refuses the login: not ready, the send fails and says why, in the journal
  // and to the clerk, naming the server.
  dm.SetAmb("imapPwdE", store::Tdm::Complement("equivocada"));
  install.prompter.shown.clear();
  EXPECT_FALSE(transport->Send("central@orq-central.test", "PEDIDO OFICIAL", {"ped.dat"}, "Pedido 1520"));
  EXPECT_EQ(sim->received().size(), 1u);
  EXPECT_EQ(journal.lines.filter("Error al enviar el mensaje \"PEDIDO OFICIAL\"").size(), 1);
  ASSERT_EQ(install.prompter.shown.size(), 1u);
  EXPECT_EQ(install.prompter.shown[0].rfind("ORQ - Regional: Error al enviar por 127.0.0.1:" + std::to_string(sim->submission), 0), 0u)
      << install.prompter.shown[0];
}

TEST_F(DesktopMailTest, ARefusedLoginOnlySaysWhyInTheJournal) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  startDesktop();
  sim->deliver(centralMessage("CONFIRMO", confirmation(5)));
  dm.SetAmb("imapPwdE", store::Tdm::Complement("equivocada"));
  client->RecibirOutlook();
  ASSERT_EQ(journal.lines.size(), 1);
  EXPECT_TRUE(journal.lines[0].contains("Error al conectarse al buzón de correo (IMAP): ")) << journal.lines[0].toStdString();
  EXPECT_EQ(state(5), "E");
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});
  dm.SetAmb("imapPwdE", store::Tdm::Complement(test::CentralSim::kPassword));
  EXPECT_EQ(describe(inbox()), QStringList{"CONFIRMO"});
}

// A certificate authority of the office and the mailbox's certificate it signs, made with
// openssl for the test.
struct OfficeCertificates {
  test::TempFolder folder;
  std::filesystem::path ca = folder / "ca.crt", certificate = folder / "server.crt", key = folder / "server.key";

  OfficeCertificates() {
    const QString dir = QString::fromStdString(folder.path().string());
    test::writeFile(folder / "ext.cnf", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/ca.key", "-out", dir + "/ca.crt", "-days",
         "30", "-subj", "/CN=Autoridad de la Oficina Regional de Brescania"});
    run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/server.key", "-out", dir + "/server.csr", "-subj",
         "/CN=127.0.0.1"});
    run({"x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.crt", "-CAkey", dir + "/ca.key",
         "-CAcreateserial", "-out", dir + "/server.crt", "-days", "30", "-extfile", dir + "/ext.cnf"});
  }
  static void run(const QStringList& arguments) {
    QProcess openssl;
    openssl.start("openssl", arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
      throw std::runtime_error("openssl failed: " + openssl.readAllStandardError().toStdString());
  }
};

TEST_F(DesktopMailTest, AServerCertificateTheSystemDoesNotTrustIsRefusedUntilTheOfficeCaIsConfigured) {
  OfficeCertificates certificates;
  plantOfficial(5, {{"C_EST", std::string("E")}});
  startDesktop(test::CentralSim::Tls{certificates.certificate, certificates.key});
  dm.SetAmb("imapSegur", "TLS");
  dm.SetAmb("imapPort", QString::number(sim->imaps));
  sim->deliver(centralMessage("CONFIRMO", confirmation(5)));

  client->RecibirOutlook();
  EXPECT_EQ(state(5), "E");
  ASSERT_EQ(journal.lines.size(), 1);
  EXPECT_TRUE(journal.lines[0].contains("El certificado del servidor de correo no es de confianza")) << journal.lines[0].toStdString();

  dm.SetAmb("imapCA", QString::fromStdString(certificates.ca.string()));
  client->RecibirOutlook();
  EXPECT_EQ(state(5), "T");
  // STARTTLS on the plain port, with the same trust.
  dm.SetAmb("imapSegur", "STARTTLS");
  dm.SetAmb("imapPort", QString::number(sim->imap));
  EXPECT_EQ(describe(trash()), QStringList{"CONFIRMO (leído)"});
  dm.SetAmb("imapCA", "");
  EXPECT_THROW(inbox(), std::exception);
}

TEST_F(DesktopMailTest, ASubmissionServerCertificateIsRefusedUntilTheOfficeCaIsConfigured) {
  OfficeCertificates certificates;
  startDesktop(test::CentralSim::Tls{certificates.certificate, certificates.key});
  test::writeFile(file("ped.dat"), "[DATA]\r\nc_ped=1520\r\n");
  const struct {
    const char* security;
    int port;
  } ways[] = {{"STARTTLS", sim->submission}, {"TLS", sim->submissions}};
  size_t received = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.security);
    dm.SetAmb("smtpSubSegur", way.security);
    dm.SetAmb("smtpSubPort", QString::number(way.port));
    dm.SetAmb("imapCA", "");
    journal.lines.clear();
    EXPECT_FALSE(transport->Send("central@orq-central.test", "PEDIDO OFICIAL", {"ped.dat"}, "Pedido 1520"));
    EXPECT_EQ(sim->received().size(), received);
    ASSERT_EQ(journal.lines.size(), 1);
    EXPECT_TRUE(journal.lines[0].contains(
        "Error al enviar el mensaje \"PEDIDO OFICIAL\": El certificado del servidor de correo no es de confianza"))
        << journal.lines[0].toStdString();

    dm.SetAmb("imapCA", QString::fromStdString(certificates.ca.string()));
    EXPECT_TRUE(transport->Send("central@orq-central.test", "PEDIDO OFICIAL", {"ped.dat"}, "Pedido 1520"));
    ASSERT_EQ(sim->received().size(), ++received);
    EXPECT_EQ(test::readFile(sim->receivedFile(int(received), "ped.dat")), test::readFile(file("ped.dat")));
  }
}

}  // namespace
}  // namespace orq::exchange

namespace orq::exchange {
namespace {

// The audit's fault: a certificate for the mail host made with another key under the name of
// the office's genuine intermediate, sent with that intermediate. Its signature does not
// verify, so the mailbox never gets the login (the forged CONFIRMO is not applied) and the
// submission server never gets the message.
TEST_F(DesktopMailTest, AForgedCertificateUnderTheGenuineIntermediateIsRefusedOnImapAndSubmission) {
  const auto& certificates = test::TestCertificates::Get();
  plantOfficial(5, {{"C_EST", std::string("E")}});
  startDesktop(test::CentralSim::Tls{certificates.chain("forged"), certificates.key()});
  dm.SetAmb("imapCA", QString::fromStdString(certificates.ca().string()));
  sim->deliver(centralMessage("CONFIRMO", confirmation(5)));
  test::writeFile(file("ped.dat"), "[DATA]\r\nc_ped=1520\r\n");
  const QString refusal = "El certificado del servidor de correo no es de confianza; la conexión fue rechazada (firma "
                          "no válida: certificado falsificado)";
  const struct {
    const char* security;
    int imap, submission;
  } ways[] = {{"TLS", sim->imaps, sim->submissions}, {"STARTTLS", sim->imap, sim->submission}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.security);
    dm.SetAmb("imapSegur", way.security);
    dm.SetAmb("imapPort", QString::number(way.imap));
    dm.SetAmb("smtpSubSegur", way.security);
    dm.SetAmb("smtpSubPort", QString::number(way.submission));
    journal.lines.clear();
    client->RecibirOutlook();
    EXPECT_EQ(state(5), "E");
    EXPECT_FALSE(transport->Send("central@orq-central.test", "PEDIDO OFICIAL", {"ped.dat"}, "Pedido 1520"));
    EXPECT_TRUE(sim->received().empty());
    ASSERT_EQ(journal.lines.size(), 2);
    EXPECT_TRUE(journal.lines[0].endsWith("Error al conectarse al buzón de correo (IMAP): " + refusal))
        << journal.lines[0].toStdString();
    EXPECT_TRUE(journal.lines[1].endsWith("Error al enviar el mensaje \"PEDIDO OFICIAL\": " + refusal))
        << journal.lines[1].toStdString();
  }
  dm.SetAmb("imapSegur", "N");
  dm.SetAmb("imapPort", QString::number(sim->imap));
  EXPECT_EQ(describe(inbox()), QStringList{"CONFIRMO"});
}

}  // namespace
}  // namespace orq::exchange
