// The mail module against the simulator's real servers: counting, headers, reading and
// deleting messages on the Dovecot mailbox, forwarding and sending through the SMTP server,
// the progress events, and attachments whose names or contents come from outside.
#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/exchange/MailFixture.h"

namespace orq::exchange {
namespace {

using test::readFile;

class MailTransportTest : public MailFixture {};

// Three dropped messages are numbered 1 to 3 in drop order. Deleting number 1 closes the POP3
// session, and the next count sees two messages with the former second one now at number 1, so a
// message number holds only until the next delete.
TEST_F(MailTransportTest, CountsReadsAndDeletesSoNumbersShift) {
  start();
  for (const char* subject : {"PRIMERO", "SEGUNDO", "TERCERO"}) sim->drop(subject);
  QString error;
  int count = -1;
  // The count starts at -1 so that a call leaving it untouched cannot pass as an empty mailbox.
  ASSERT_TRUE(mail->GetTotMsgInbox(count, error)) << error.toStdString();
  EXPECT_EQ(count, 3);
  store::MemoryDataSet& headers = mail->GetInboxHeaders(error);
  ASSERT_EQ(headers.recordCount(), 3);
  headers.first();
  EXPECT_EQ(headers["Index"].asInteger(), 1);
  EXPECT_EQ(headers["Subject"].asString(), "PRIMERO");
  EXPECT_EQ(headers["From"].asString(), "central@orq-central.test");
  // UIDL holds the literal "n/a" here, not an identifier from the server, and Bytes is checked
  // only loosely.
  EXPECT_EQ(headers["UIDL"].asString(), "n/a");
  EXPECT_GT(headers["Bytes"].asInteger(), 100);
  EXPECT_TRUE(headers["ContentType"].asString().startsWith("text/plain"));
  ASSERT_TRUE(mail->DeleteMail(1, error)) << error.toStdString();
  // After DeleteMail the module reports no POP3 connection, so the count below connects again and
  // sees the mailbox without the deleted message.
  EXPECT_FALSE(mail->Pop3Connected());
  ASSERT_TRUE(mail->GetTotMsgInbox(count, error));
  EXPECT_EQ(count, 2);
  THeaderMsg header;
  ASSERT_TRUE(mail->GetHeadMail(1, header, error)) << error.toStdString();
  EXPECT_EQ(header.Subject, "SEGUNDO");
  EXPECT_EQ(header.Recipients, "regional12@orq-central.test");
  // Number 9 is beyond the two remaining messages. The failure comes back through error with the
  // "Error DeleteMail: " prefix, and the server still holds both messages.
  EXPECT_FALSE(mail->DeleteMail(9, error));
  EXPECT_TRUE(error.startsWith("Error DeleteMail: ")) << error.toStdString();
  EXPECT_EQ(sim->mailboxCount(), 2);
}

// A port that is not a number loads as 0. The connection then fails, count is overwritten from 7
// to -1, and the error nests the ConnectPOP3 message under the GetTotMsgInbox prefix.
TEST_F(MailTransportTest, ABadPortFailsAtConnection) {
  start();
  dm.SetAmb("pop3Port", "abc");
  mail->LoadMailConfig();
  EXPECT_EQ(mail->account.pop3Port, 0);
  QString error;
  int count = 7;
  EXPECT_FALSE(mail->GetTotMsgInbox(count, error));
  EXPECT_EQ(count, -1);
  EXPECT_TRUE(error.startsWith("Error GetTotMsgInbox: Error ConnectPOP3: ")) << error.toStdString();
}

// GetMail refills Attachments for each message it reads, so reading message 1 leaves it empty and
// reading message 2 leaves one row.
TEST_F(MailTransportTest, GetMailListsTextAndAttachmentsAndSavesThem) {
  start();
  test::writeFile(file("nota.txt"), "linea uno\r\n");
  sim->drop("SIN ADJUNTOS");
  sim->drop("CON ADJUNTOS", {file("nota.txt")});
  QString error;
  int count = 0;
  ASSERT_TRUE(mail->GetTotMsgInbox(count, error));
  QStringList lines;
  ASSERT_TRUE(mail->GetMail(1, lines));
  EXPECT_EQ(mail->Attachments->recordCount(), 0);
  ASSERT_TRUE(mail->GetMail(2, lines));
  ASSERT_EQ(mail->Attachments->recordCount(), 1);
  EXPECT_EQ((*mail->Attachments)["filename"].asString(), "nota.txt");
  EXPECT_EQ((*mail->Attachments)["index"].asInteger(), 1);  // after the text part
  const auto copy = install.folder / "copia.txt";
  // SaveAttachToFile takes the message number and the attachment's index from the Attachments
  // table. A target made only of blanks is refused through the prompter, not through a return
  // string.
  ASSERT_TRUE(mail->SaveAttachToFile(2, 1, QString::fromStdString(copy.string())));
  EXPECT_EQ(readFile(copy), "linea uno\r\n");
  EXPECT_FALSE(mail->SaveAttachToFile(2, 1, "  "));
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: Error: El nombre del archivo destino no puede ser vacio");
}

// The whole body is a single base64 attachment with no multipart wrapper. It is still decoded and
// saved under the filename of its Content-Disposition.
TEST_F(MailTransportTest, SingleAttachmentMessageIsSavedUnderItsDispositionName) {
  start();
  sim->dropRaw(
      "From: central@orq-central.test\r\nTo: regional12@orq-central.test\r\nSubject: CONFIRMO\r\nMIME-Version: 1.0\r\n"
      "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"resp.dat\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" +
      QByteArray("[DATA]\r\nc_ped=5\r\n").toBase64().toStdString() + "\r\n");
  QString error;
  int count = 0;
  ASSERT_TRUE(mail->GetTotMsgInbox(count, error));
  ASSERT_TRUE(mail->SaveAllAttachToPath(1, QString::fromStdString(install.folder.path().string()), error))
      << error.toStdString();
  EXPECT_EQ(readFile(file("resp.dat")), "[DATA]\r\nc_ped=5\r\n");
}

// Attachment names that carry relative, absolute or Windows paths are cut to their last component,
// so each file lands in the given folder. Names that are not answer files (a table, an empty name,
// a card) are not written and are returned in notAnswerFiles instead.
TEST_F(MailTransportTest, OnlyAnswerFilesReachTheFolderWhateverTheirNames) {
  start();
  const auto part = [](const std::string& name, const std::string& body) {
    return "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name +
           "\"\r\n\r\n" + body + "\r\n";
  };
  const std::string head =
      "From: central@orq-central.test\r\nTo: regional12@orq-central.test\r\nSubject: CONFIRMO\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n";
  // In the raw header the Windows name has doubled backslashes, which a quoted MIME parameter
  // reads as single ones.
  sim->dropRaw(head + part("../../resp.dat", "escape") + part("/tmp/EstOfi.dat", "abs") + part("C:\\\\x\\\\RESP.TIF", "win") +
               part("PED.DBF", "not a table") + part("", "no name") + part("h1.12", "not a card") + "--B--\r\n");
  // PED.DBF is read before the save, so the check below proves that the attachment of the same
  // name left the table untouched.
  const auto before = readFile(file("PED.DBF"));
  const QString folder = QString::fromStdString(install.folder.path().string());
  QString error;
  int count = 0;
  ASSERT_TRUE(mail->GetTotMsgInbox(count, error));
  QStringList notAnswerFiles;
  ASSERT_TRUE(mail->SaveAllAttachToPath(1, folder, error, &notAnswerFiles)) << error.toStdString();
  EXPECT_EQ(readFile(file("resp.dat")), "escape");
  EXPECT_EQ(readFile(file("EstOfi.dat")), "abs");
  EXPECT_EQ(readFile(file("RESP.TIF")), "win");
  // This is where "../../resp.dat" would have landed if its path had been followed.
  EXPECT_FALSE(std::filesystem::exists(install.folder.path().parent_path().parent_path() / "resp.dat"));
  EXPECT_EQ(notAnswerFiles, (QStringList{"PED.DBF", "", "h1.12"}));
  EXPECT_EQ(readFile(file("PED.DBF")), before);
  EXPECT_FALSE(exists("h1.12"));
}

// SendMail turns the first full stop of the text into a space ("Uno. Dos." becomes "Uno  Dos.").
// It sends from the office address, emits one workBegin and one workEnd, and appends a line to
// VadeloLog.log.
TEST_F(MailTransportTest, SendMailReplacesTheFirstFullStopAndUsesTheOfficeAddress) {
  start();
  QSignalSpy begins(mail.get(), &TdmMail::workBegin);
  QSignalSpy ends(mail.get(), &TdmMail::workEnd);
  THeaderMsg header;
  header.Recipients = "central@orq-central.test";
  header.Subject = "PRUEBA";
  test::writeFile(file("adjunto.dat"), "[DATA]\r\nx=1\r\n");
  QString error;
  ASSERT_TRUE(mail->SendMail(header, {"Uno. Dos.", "Tres"}, error, {QString::fromStdString(file("adjunto.dat").string())}))
      << error.toStdString();
  const auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["mail_from"].toString(), "regional12@orq-central.test");
  EXPECT_EQ(received[0]["subject"].toString(), "PRUEBA");
  // The simulator keeps the raw message as a .eml file named after the folder of its saved
  // attachments. An empty name gives a path inside that folder, whose parent is the folder itself.
  const std::string raw = readFile(sim->receivedFile(1, "").parent_path().string() + ".eml");
  EXPECT_NE(raw.find("Uno  Dos.\r\nTres"), std::string::npos);
  EXPECT_EQ(readFile(sim->receivedFile(1, "adjunto.dat")), "[DATA]\r\nx=1\r\n");
  // The progress signals are counted only after the pending events are processed, in case they
  // were queued.
  QCoreApplication::processEvents();
  EXPECT_EQ(begins.count(), 1);
  EXPECT_EQ(ends.count(), 1);
  // The log line of the send.
  const std::string log = readFile(file("VadeloLog.log"));
  EXPECT_NE(log.find(" - To: central@orq-central.test - Tema: PRUEBA - SendMail Result: True - Tiempo: "), std::string::npos);
  // In the log the text lines follow one another with no separator between them.
  EXPECT_NE(log.find("seg - Texto: Uno  Dos.Tres"), std::string::npos);
}

// ForwardMail sends the whole message, attachment included, to the given address and adds "
// (REENVIO ORQ REGIONAL)" to the subject. The original stays on the server.
TEST_F(MailTransportTest, ForwardKeepsTheMessageAndMarksTheSubject) {
  start();
  test::writeFile(file("informe.txt"), "contenido\r\n");
  sim->drop("AVISO DE MANTENIMIENTO", {file("informe.txt")});
  QString error;
  int count = 0;
  ASSERT_TRUE(mail->GetTotMsgInbox(count, error));
  ASSERT_TRUE(mail->ForwardMail(1, test::CentralSim::kForward, error)) << error.toStdString();
  const auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["subject"].toString(), "AVISO DE MANTENIMIENTO (REENVIO ORQ REGIONAL)");
  EXPECT_EQ(received[0]["rcpt_tos"].toArray().first().toString(), test::CentralSim::kForward);
  EXPECT_EQ(readFile(sim->receivedFile(1, "informe.txt")), "contenido\r\n");
  EXPECT_EQ(sim->mailboxCount(), 1) << "forwarding alone deletes nothing";
}

// When the SMTP server refuses, SendMail returns false and the error carries the "Error SendMail:
// " prefix.
TEST_F(MailTransportTest, ARefusingSmtpServerFailsTheSend) {
  start();
  sim->refuseSmtp(true);
  THeaderMsg header;
  header.Recipients = "central@orq-central.test";
  QString error;
  EXPECT_FALSE(mail->SendMail(header, {""}, error, {}));
  EXPECT_TRUE(error.startsWith("Error SendMail: ")) << error.toStdString();
}

}  // namespace
}  // namespace orq::exchange
