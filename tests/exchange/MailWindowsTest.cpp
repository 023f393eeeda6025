// The mail windows and the activity journal, off screen, the mailbox and the central address
// being the simulator's: the inbox's check, read, open, process and delete; the account
// window's ports and client choice, and the sender address it shows in either mode; the
// account test; a new message; the progress window;
// the journal kept in logp.txt.
#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "base/UConfigRegional.h"
#include "exchange/windows/UConfigMail.h"
#include "exchange/windows/UInboxMail.h"
#include "exchange/windows/UMailCheck.h"
#include "exchange/windows/UNewMail.h"
#include "exchange/windows/URecEst.h"
#include "reports/ureporte.h"
#include "exchange/DesktopMailAccount.h"
#include "exchange/DesktopMailClient.h"
#include "tests/exchange/MailFixture.h"
#include "tests/support/Screenshot.h"
#include "widgets/DocumentsFolder.h"
#include "widgets/WindowPlacement.h"

namespace orq::exchange {
namespace {

using test::readFile;

// Builds the four mail windows over the fixture's mail module, transport and reception.
// openWindows must run after start(), because the windows take those objects by reference.
class MailWindowsTest : public MailFixture {
 protected:
  void openWindows() {
    FixRegionalFormats();  // as the program does at its start: Spanish month names
    config = std::make_unique<TFConfigMail>(*mail, *transport);
    newMail = std::make_unique<TFNewMail>(*mail);
    check = std::make_unique<TFMailCheck>(*mail);
    // Of the companions given to the inbox, only the third does anything here: it runs the account
    // check window.
    inbox = std::make_unique<TFInboxMail>(*mail, *reception,
                                          InboxCompanions{[] {}, [] {}, [this] { check->Run(); }});
    // Opening an attachment only records its path in opened, which the tests then compare.
    inbox->OpenFile = [this](const QString& path) { opened << path; };
  }
  std::unique_ptr<TFConfigMail> config;
  std::unique_ptr<TFNewMail> newMail;
  std::unique_ptr<TFMailCheck> check;
  std::unique_ptr<TFInboxMail> inbox;
  QStringList opened;
};

// One message carries three attachments and one answer confirms a request. The inbox lists both
// messages, reads the first, opens each attachment under its own rule, processes the answer and
// deletes what is left.
TEST_F(MailWindowsTest, InboxChecksReadsOpensProcessesAndDeletes) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  start();
  test::writeFile(file("src-resp.dat"), std::string(50000, 'x'));
  test::writeFile(file("src-nota.txt"), "hola\r\n");
  std::filesystem::create_directory(install.folder / "tiff");
  test::writeFile(install.folder / "tiff" / "resp.tiff", "II*\0");
  sim->drop("ADJUNTOS VARIOS", {file("src-resp.dat"), file("src-nota.txt"), install.folder / "tiff" / "resp.tiff"});
  // The answer confirms official request 5 of office 12 with file number 700. Request 5 is planted
  // in state "E", so processing the answer moves it to "T".
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  openWindows();
  inbox->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(inbox.get()));
  const auto* more = inbox->findChild<QToolButton*>("qt_toolbar_ext_button");
  // The extension button shows only when the tool bar is too narrow for its actions, so it must be
  // missing or hidden.
  EXPECT_TRUE(!more || !more->isVisible()) << "tool bar actions hidden behind the extension button";
  inbox->CheckMail();
  EXPECT_EQ(inbox->Status(), "Total de mensajes en el servidor: 2");
  store::DataSet& list = inbox->MailHeaders();
  // Sorting by subject fixes the order of the two rows, whatever numbers the server gave the
  // messages.
  inbox->SortBy("Subject");
  list.first();
  EXPECT_EQ(list["Subject"].asString(), "ADJUNTOS VARIOS");
  list.next();
  EXPECT_EQ(list["Subject"].asString(), "CONFIRMO");

  list.first();
  inbox->Retrieve();
  EXPECT_EQ(inbox->Detail("Asunto"), "ADJUNTOS VARIOS");
  EXPECT_EQ(inbox->Detail("De"), "central@orq-central.test");
  // The second word of the date must be today's short Spanish month name, which depends on
  // FixRegionalFormats having run in openWindows.
  EXPECT_EQ(inbox->Detail("Fecha").split(' ').value(1), QLocale(QLocale::Spanish).monthName(QDate::currentDate().month(), QLocale::ShortFormat));
  EXPECT_TRUE(inbox->AttachmentPanelShown());
  test::saveScreenshot(*inbox, "correo-bandeja.png");
  ASSERT_EQ(mail->Attachments->recordCount(), 3);
  mail->Attachments->first();
  inbox->OpenAttach();  // src-resp.dat, 50 000 bytes
  // The 50 000-byte attachment is refused as too large for Notepad, and the file of that name in
  // the folder keeps its 50 000 bytes.
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: El adjunto es demasiado grande para el Bloc de notas");
  EXPECT_EQ(readFile(file("src-resp.dat")).size(), 50000u);
  mail->Attachments->next();
  inbox->OpenAttach();  // src-nota.txt
  // Only the text attachment reaches OpenFile, as a file under its own name in the installation
  // folder.
  EXPECT_EQ(opened, QStringList{QString::fromStdString(file("src-nota.txt").string())});
  mail->Attachments->next();
  inbox->OpenAttach();  // resp.tiff: passes the first test, fails the extension
  // The "\r" inside the expected message is part of the text the prompter shows.
  EXPECT_EQ(install.prompter.shown.back(),
            "ORQ - Regional: Desde esta aplicación, solo se pueden visualizar \radjuntos con extensión .dat .txt .tif");

  // Processing the answer (number 2 on the server) checks again and leaves one message.
  list.last();
  inbox->Recibir();
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: Mensaje procesado exitosamente");
  EXPECT_EQ(list.recordCount(), 1);
  // Request 5 now shows the confirmation's effect: state "T".
  showOfficial(5);
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "T");

  // Delete asks for confirmation first. The scripted Yes lets it remove the remaining message from
  // both the list and the server.
  install.prompter.answers = {PromptAnswer::Yes};
  inbox->Delete();
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: Mensaje eliminado");
  EXPECT_EQ(list.recordCount(), 0);
  EXPECT_EQ(sim->mailboxCount(), 0);
}

// The inbox proposes the simulator's forward address, but it sends to whatever AskForwardAddress
// returns.
TEST_F(MailWindowsTest, InboxForwardsToTheAddressTyped) {
  start();
  sim->drop("CIRCULAR 12/2026");
  openWindows();
  inbox->AskForwardAddress = [](const QString& proposed) {
    EXPECT_EQ(proposed, test::CentralSim::kForward);
    return std::optional<QString>("jefatura@orq-central.test");
  };
  inbox->CheckMail();
  inbox->ForwardMail();
  EXPECT_EQ(inbox->Status(), "Mensaje re-enviado");
  const auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["rcpt_tos"].toArray().first().toString(), "jefatura@orq-central.test");
}

// An attachment may not be saved or opened under the name of a file the program owns. Each name in
// own is tried as a save target and refused with the same message, and every file that existed
// before keeps its bytes.
TEST_F(MailWindowsTest, AnAttachmentNeverReplacesAFileOfTheProgram) {
  plantOfficial(1);
  start();
  card("h1.12");
  test::writeFile(file("bmp2wsq"), "#!/bin/sh\n");
  std::filesystem::permissions(file("bmp2wsq"), std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  const auto central = install.folder / "central";
  std::filesystem::create_directory(central);
  test::writeFile(central / "docu.tif", "no es la documentación");
  sim->drop("ADJUNTOS", {central / "docu.tif"});
  // The list mixes names that exist and names that do not (c1.12 is never created), so the refusal
  // cannot depend on the file being present.
  const std::vector<std::string> own = {"h1.12", "PED.DBF", "fmodelo.bemepe", "Vadelo.INI", "bmp2wsq", "c1.12", "conversor"};
  // conversor is written before the snapshot below, so its bytes are checked as well.
  test::writeFile(file("conversor"), "#!/bin/sh\n");
  std::filesystem::permissions(file("conversor"), std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  std::map<std::string, std::string> before;
  for (const std::string& name : own)
    if (exists(name)) before[name] = readFile(file(name));
  openWindows();
  inbox->CheckMail();
  inbox->Retrieve();
  ASSERT_EQ(mail->Attachments->recordCount(), 1);
  for (const std::string& name : own) {
    // AskSavePath is replaced for each name, so each save targets that program file.
    inbox->AskSavePath = [&](const QString&) { return QString::fromStdString(file(name).string()); };
    inbox->SaveAttach();
    EXPECT_EQ(install.prompter.shown.back(),
              "ORQ - Regional: No se puede guardar el adjunto como \"" + name +
                  "\": es un archivo del programa (tablas, pedidos guardados, programas o configuración).\rElija otro "
                  "nombre o carpeta.");
  }
  for (const auto& [name, bytes] : before) EXPECT_EQ(readFile(file(name)), bytes) << name;
  EXPECT_FALSE(exists("c1.12"));
  // Opening first writes the attachment under its own name, so docu.tif is refused just as a save
  // is: the file is not created and OpenFile is never called.
  inbox->OpenAttach();  // docu.tif: the documentation window's working file
  EXPECT_TRUE(QString::fromStdString(install.prompter.shown.back()).contains("\"docu.tif\": es un archivo del programa"));
  EXPECT_FALSE(exists("docu.tif"));
  EXPECT_TRUE(opened.isEmpty());
  QString proposed;
  // A save under another name goes through. The path first offered to AskSavePath lies in the
  // documents folder.
  inbox->AskSavePath = [&](const QString& offered) {
    proposed = offered;
    return QString::fromStdString(file("copia-docu.tif").string());
  };
  inbox->SaveAttach();
  EXPECT_EQ(readFile(file("copia-docu.tif")), "no es la documentación");
  EXPECT_EQ(proposed, widgets::inDocuments("docu.tif")) << "the save starts among the tables";
}

// The attach dialog, as the clerk sees it, starts in the documents folder.
TEST_F(MailWindowsTest, TheAttachDialogStartsInTheDocumentsFolder) {
  start();
  openWindows();
  QString startFolder;
  // The file dialog is modal, so a zero-delay timer, run from inside the dialog's event loop,
  // reads its folder and then rejects it. ChooseFiles therefore returns an empty list.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      startFolder = dialog->directory().absolutePath();
      dialog->reject();
    }
  });
  EXPECT_TRUE(newMail->ChooseFiles().isEmpty());
  EXPECT_EQ(startFolder, QDir(widgets::documentsFolder()).absolutePath());
  EXPECT_NE(startFolder, QDir(QString::fromStdString(install.folder.path().string())).absolutePath());
}

// A message nested 5000 multipart levels deep is refused both when read and when forwarded, and
// the status names the limit of 20 levels. Nothing is sent and the message stays on the server.
TEST_F(MailWindowsTest, TheInboxRefusesToReadOrForwardADeeplyNestedMessage) {
  start();
  sim->dropRaw(NestedMessage(5000, "BOLETIN"));
  openWindows();
  inbox->AskForwardAddress = [](const QString&) { return std::optional<QString>("jefatura@orq-central.test"); };
  inbox->CheckMail();
  inbox->Retrieve();
  EXPECT_EQ(inbox->Status(), "Error al obtener el mail: El mensaje tiene partes MIME anidadas en más de 20 niveles: no se lee");
  inbox->ForwardMail();
  EXPECT_TRUE(inbox->Status().startsWith("Error al reenviar: ")) << inbox->Status().toStdString();
  EXPECT_TRUE(inbox->Status().endsWith("El mensaje tiene partes MIME anidadas en más de 20 niveles: no se lee"));
  EXPECT_TRUE(sim->received().empty());
  EXPECT_EQ(sim->mailboxCount(), 1);
}

// The account window writes the POP3 and SMTP ports, the scrambled password and the client choice
// into the settings. Switching to the desktop client leaves the POP3 user as it was.
TEST_F(MailWindowsTest, AccountWindowStoresPortsAndTheClientChoice) {
  start();
  openWindows();
  config->Load();
  EXPECT_EQ(config->Field("&Puerto:").text().toInt(), sim->pop3);
  test::saveScreenshot(*config, "correo-cuenta.png");
  // "Pu&erto:" is the SMTP port field and "&Puerto:" is the POP3 one; only the place of the
  // mnemonic ampersand tells the two labels apart. The "abc" typed here is stored as 25.
  config->Field("Pu&erto:").setText("abc");
  config->Field("&Clave:").setText("nueva");
  config->Aceptar();
  EXPECT_EQ(dm.GetAmb("smtpPort"), "25");
  // The password is stored only as Tdm::Complement of its text, under pop3PwdE.
  EXPECT_EQ(dm.GetAmb("pop3PwdE"), store::Tdm::Complement("nueva"));
  EXPECT_EQ(dm.GetAmb("usaOutlook"), "N");
  config->UseDesktopClient().setChecked(true);
  config->Field("&Cuenta:").setText("otra");
  config->Aceptar();
  EXPECT_EQ(dm.GetAmb("usaOutlook"), "S");
  // Aceptar also switches the transport itself into desktop client mode, not only the setting.
  EXPECT_TRUE(transport->DesktopMailClientMode);
  EXPECT_EQ(dm.GetAmb("pop3User"), "regional12") << "with the desktop client the account is not taken";
}

// The account window on an office's 1366 x 768 screen: whole when it opens and when the desktop
// client's fields make it taller; Escape closes it as Cancelar, storing nothing.
TEST_F(MailWindowsTest, AccountWindowStaysWholeOnTheScreenAndEscapeCancelsIt) {
  start();
  openWindows();
  const widgets::WindowPlacement placement({});
  config->Load();
  config->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(config.get()));
  const QRect screen = config->screen()->availableGeometry();
  // The test display must offer 1366 x 768, so the test stops on any other screen size.
  ASSERT_EQ(screen.size(), QSize(1366, 768));
  EXPECT_TRUE(screen.contains(config->frameGeometry()));
  // This puts the window's bottom edge on the screen's bottom, so growing it keeps it whole only
  // if the window moves up.
  config->move(config->x(), screen.bottom() - config->frameGeometry().height());  // low, yet whole
  const int height = config->height();
  config->UseDesktopClient().setChecked(true);
  // The zero wait lets the layout apply the taller size before it is measured.
  QTest::qWait(0);
  EXPECT_GT(config->height(), height);
  EXPECT_TRUE(screen.contains(config->frameGeometry())) << config->frameGeometry().bottom();
  config->Field("&Clave:").setText("nueva");
  // Escape rejects the dialog, so neither the client choice nor the new password reaches the
  // settings.
  QTest::keyClick(config.get(), Qt::Key_Escape);
  EXPECT_FALSE(config->isVisible());
  EXPECT_EQ(config->result(), QDialog::Rejected);
  EXPECT_EQ(dm.GetAmb("usaOutlook"), "N");
  EXPECT_NE(dm.GetAmb("pop3PwdE"), store::Tdm::Complement("nueva"));
}

// Each server's security choice is stored, and a port field that holds no number takes a port
// derived from that choice. One trimmed office CA path serves both modes.
TEST_F(MailWindowsTest, AccountWindowStoresEachServersSecurityAndTheOfficeCaForBothModes) {
  start();
  openWindows();
  config->Load();
  // An account stored before the setting existed stays plain.
  EXPECT_EQ(config->Pop3Security().currentText(), "Ninguna");
  EXPECT_EQ(config->SmtpSecurity().currentText(), "Ninguna");
  QLineEdit& ca = config->Field("Certificado de la autoridad de la o&ficina (PEM, opcional):");
  EXPECT_TRUE(ca.isVisibleTo(config.get()));
  config->Pop3Security().setCurrentText("TLS");
  config->Field("&Puerto:").setText("abc");
  config->SmtpSecurity().setCurrentText("STARTTLS");
  config->Field("Pu&erto:").setText("");
  ca.setText(" /etc/orq/autoridad.pem ");
  config->Aceptar();
  EXPECT_EQ(dm.GetAmb("pop3Segur"), "TLS");
  // "abc" with TLS becomes 995, and the empty SMTP port with STARTTLS becomes 25.
  EXPECT_EQ(dm.GetAmb("pop3Port"), "995") << "a port that is not a number is the usual one for TLS";
  EXPECT_EQ(dm.GetAmb("smtpSegur"), "STARTTLS");
  EXPECT_EQ(dm.GetAmb("smtpPort"), "25");
  // The CA path loses its surrounding blanks and is stored under imapCA, even in POP3 mode.
  EXPECT_EQ(dm.GetAmb("imapCA"), "/etc/orq/autoridad.pem");
  EXPECT_EQ(mail->account.pop3Security, MailSecurity::Tls);
  EXPECT_EQ(mail->account.officeCaFile, "/etc/orq/autoridad.pem");

  config->UseDesktopClient().setChecked(true);
  EXPECT_TRUE(ca.isVisibleTo(config.get())) << "the same authority serves the desktop client's servers";
  ca.setText("/etc/orq/otra.pem");
  config->Aceptar();
  EXPECT_EQ(DesktopMailAccount::Load(dm).caFile, "/etc/orq/otra.pem");
  EXPECT_EQ(mail->account.officeCaFile, "/etc/orq/otra.pem");
}

// In desktop client mode the window loads and stores the IMAP account. The host is trimmed, a
// non-numeric port becomes 993 under TLS, the password is scrambled, the trash folder is kept, and
// an empty submission port becomes 587 under STARTTLS.
TEST_F(MailWindowsTest, AccountWindowStoresTheDesktopClientsImapAccount) {
  start();
  sim->configureImap(dm);
  transport->DesktopMailClientMode = true;
  openWindows();
  config->Load();
  EXPECT_TRUE(config->UseDesktopClient().isChecked());
  test::saveScreenshot(*config, "correo-cuenta-imap.png");
  EXPECT_EQ(config->Field("P&uerto IMAP:").text().toInt(), sim->imap);
  EXPECT_EQ(config->Field("Cla&ve:").text(), test::CentralSim::kPassword);
  EXPECT_EQ(config->Field("Cla&ve:").echoMode(), QLineEdit::Password);
  config->Field("Servidor &IMAP:").setText(" correo.brescania.test ");
  config->Field("P&uerto IMAP:").setText("abc");
  config->ImapSecurity().setCurrentText("TLS");
  config->Field("Cla&ve:").setText("nueva");
  config->Field("Carpeta de e&liminados (vacía: la que indica el servidor):").setText("Papelera");
  config->Field("Puerto de en&vío:").setText("");
  config->SubmissionSecurity().setCurrentText("STARTTLS");
  config->Aceptar();
  const DesktopMailAccount stored = DesktopMailAccount::Load(dm);
  EXPECT_EQ(stored.imapHost, "correo.brescania.test");
  EXPECT_EQ(stored.imapPort, 993) << "a port that is not a number is the usual one for TLS";
  EXPECT_EQ(stored.imapSecurity, MailSecurity::Tls);
  EXPECT_EQ(dm.GetAmb("imapPwdE"), store::Tdm::Complement("nueva")) << "kept scrambled";
  EXPECT_EQ(stored.trashFolder, "Papelera");
  EXPECT_EQ(stored.submissionPort, 587);
  EXPECT_EQ(stored.submissionSecurity, MailSecurity::StartTls);
  EXPECT_EQ(dm.GetAmb("pop3User"), "regional12") << "the POP3 account is left as it was";
}

// The sender address has one box per mode, and the two mirror each other as typed. In desktop
// client mode only the box on "Envío" is visible, and the stored address becomes the From of the
// desktop client's sends.
TEST_F(MailWindowsTest, InTheDesktopClientModeTheSenderAddressIsOnTheSubmissionTabAndSendsTheMail) {
  start();
  sim->configureImap(dm);
  transport->DesktopMailClientMode = true;
  openWindows();
  config->Load();
  QLineEdit& sender = config->Field("Co&rreo electrónico:");
  QLineEdit& pop3Sender = config->Field("&Correo electrónico:");
  EXPECT_EQ(sender.text(), "regional12@orq-central.test");
  QString tabShown;
  for (QTabWidget* tabs : config->findChildren<QTabWidget*>())
    if (const int at = tabs->indexOf(sender.parentWidget()); at >= 0) {
      tabs->setCurrentIndex(at);  // the clerk opens the tab
      tabShown = tabs->tabText(at);
    }
  EXPECT_EQ(tabShown, "Envío");
  EXPECT_TRUE(sender.isVisibleTo(config.get()));
  EXPECT_FALSE(pop3Sender.isVisibleTo(config.get()));
  // selectAll followed by insert emits textEdited as typing does, which setText does not, and the
  // mirroring follows that signal.
  sender.selectAll();
  sender.insert("oficina.norte@orq-central.test");  // as typed: the other box follows
  EXPECT_EQ(pop3Sender.text(), "oficina.norte@orq-central.test");
  config->Aceptar();
  EXPECT_EQ(dm.GetAmb("userEmail"), "oficina.norte@orq-central.test");
  EXPECT_EQ(mail->account.userEmail, "oficina.norte@orq-central.test");

  // The desktop client is built over the fixture's answer processing and reception, and it sends
  // through the account that configureImap set. Both the envelope sender and the From header must
  // carry the new address.
  DesktopMailClient client(dm, *answers, *reception);
  test::writeFile(file("ped.dat"), "[DATA]\r\nc_ped=1520\r\n");
  ASSERT_TRUE(client.SendByOutlook("central@orq-central.test", "PEDIDO OFICIAL", {"ped.dat"}, "Pedido 1520"));
  const auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["mail_from"].toString(), "oficina.norte@orq-central.test");
  const std::string message = readFile(sim->receivedFile(1, "ped.dat").parent_path().string() + ".eml");
  EXPECT_NE(message.find("From: oficina.norte@orq-central.test"), std::string::npos) << message.substr(0, 400);

  // Back in the POP3 mode the box there holds the same address, and a change there reaches
  // the box on "Envío".
  config->UseDesktopClient().setChecked(false);
  pop3Sender.selectAll();
  pop3Sender.insert("oficina.sur@orq-central.test");
  EXPECT_EQ(sender.text(), "oficina.sur@orq-central.test");
  config->Aceptar();
  // The address is read back through DesktopMailAccount, showing that the change made in the POP3
  // box reached the desktop client's setting.
  EXPECT_EQ(DesktopMailAccount::Load(dm).address, "oficina.sur@orq-central.test");
}

// The account check writes two lines per server and sends a test message to the office's own
// address. With a POP3 port of 1 it stops after the POP3 failure, leaving three lines.
TEST_F(MailWindowsTest, AccountTestAndNewMessage) {
  start();
  openWindows();
  check->Run();
  EXPECT_EQ(check->Lines(), (QStringList{"Chequeando POP3..", "Verificación exitosa", "Chequeando SMTP..", "Verificación exitosa"}));
  test::saveScreenshot(*check, "correo-prueba.png");
  auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["subject"].toString(), "Mensaje de Prueba sin uso del Outlook");
  EXPECT_EQ(received[0]["rcpt_tos"].toArray().first().toString(), "regional12@orq-central.test");

  test::writeFile(file("anexo.txt"), "anexo\r\n");
  newMail->Clear();
  newMail->To().setText("central@orq-central.test");
  newMail->Subject().setText("CONSULTA");
  newMail->Text().setPlainText("Buenos dias.\nSaludos");
  // ChooseFiles is replaced, so attaching takes anexo.txt without showing a dialog.
  newMail->ChooseFiles = [this] { return QStringList{QString::fromStdString(file("anexo.txt").string())}; };
  newMail->AdjuntarArchivo();
  test::saveScreenshot(*newMail, "correo-nuevo.png");
  newMail->Enviar();
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: Mensaje enviado");
  received = sim->received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1]["subject"].toString(), "CONSULTA");
  EXPECT_EQ(readFile(sim->receivedFile(2, "anexo.txt")), "anexo\r\n");

  // The port is changed on the loaded account without saving, and the next check uses it as it
  // stands.
  mail->account.pop3Port = 1;
  check->Run();
  ASSERT_EQ(check->Lines().size(), 3);
  EXPECT_EQ(check->Lines()[1], "Error al conectarse al POP3. Verifique configuración del POP3 y del correo");
  EXPECT_TRUE(check->Lines()[2].startsWith("Error ConnectPOP3: "));
}

TEST_F(MailWindowsTest, ProgressWindowFollowsTransfers) {
  // The progress window needs no server, so the simulator is left out. Its title ends in "..."
  // while receiving and ".." while sending.
  start(false);
  TFRecEst progress;
  progress.WorkBegin(MailDirection::Receiving);
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.windowTitle(), "Recibiendo Mensaje...");
  progress.Work(MailDirection::Sending, 40);
  EXPECT_EQ(progress.windowTitle(), "Enviando Mensaje..");
  EXPECT_EQ(progress.Bar().value(), 40);
  progress.WorkEnd();
  EXPECT_FALSE(progress.isVisible());
}

// The journal is written to logp.txt in Latin-1 with CRLF line endings, read back by the next
// window, and cleared only after a Yes to the warning.
TEST(ActivityJournal, KeptInLogpBetweenRunsAndCleared) {
  test::TempFolder folder;
  test::ScriptedPrompter prompter;
  {
    reports::TFreporte journal(folder.path(), prompter);
    journal.AddLine("10/03/2026 09:30:00  Pedido Oficial 5 Recibido y en Trámite");
    journal.close();
  }
  EXPECT_EQ(readFile(folder / "logp.txt"), "10/03/2026 09:30:00  Pedido Oficial 5 Recibido y en Tr\xE1mite\r\n");
  reports::TFreporte again(folder.path(), prompter);
  EXPECT_EQ(again.Lines(), QStringList{"10/03/2026 09:30:00  Pedido Oficial 5 Recibido y en Trámite"});
  test::saveScreenshot(again, "reporte-actividad.png");
  // After No the line stays. After Yes both the window and the file are empty, and closing writes
  // nothing back.
  prompter.answers = {PromptAnswer::No};
  again.Limpiar();
  EXPECT_EQ(again.Lines().size(), 1);
  prompter.answers = {PromptAnswer::Yes};
  again.Limpiar();
  EXPECT_EQ(prompter.shown.back(), "Advertencia: Todos los Datos serán Borrados. Desea Continuar?");
  EXPECT_EQ(readFile(folder / "logp.txt"), "");
  again.close();
  EXPECT_EQ(readFile(folder / "logp.txt"), "");
}

// The journal window as the program hands it to answer processing.
class WindowJournal : public ActivityJournal {
 public:
  explicit WindowJournal(reports::TFreporte& window) : window_(window) {}
  // Both calls go straight to the window, so answer processing writes through TFreporte.
  void AddLine(const QString& line) override { window_.AddLine(line); }
  void ShowJournal() override { window_.ShowJournal(); }

 private:
  // Held by reference, so the window must outlive this object.
  reports::TFreporte& window_;
};

// A reception run's lines are in logp.txt while the journal window is still open, so they
// survive a program that ends (or fails) without closing it.
TEST_F(MailWindowsTest, AReceptionRunReachesLogpWithTheJournalOpen) {
  // Request 5 exists in state "E" and request 6 does not, so the second answer yields an error
  // line after the first answer's success line.
  plantOfficial(5, {{"C_EST", std::string("E")}});
  start();
  // logp.txt already holds a line from the day before, so the checks below show that new lines are
  // appended after it rather than written over it.
  test::writeFile(file("logp.txt"), "09/03/2026 18:00:00  Pedido Oficial 4 Recibido y en Tr\xE1mite\r\n");
  reports::TFreporte window(install.folder.path(), install.prompter);
  WindowJournal windowJournal(window);
  // The hook is changed through answers->hooks(), replacing the fixture's RecordingJournal for
  // this run.
  answers->hooks().journal = &windowJournal;
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  sim->answer({"confirm", "6", "12", "--n-expe", "701"});  // no such request: an error line
  // Processing shows the window, which then holds the old line and the two new ones.
  reception->ProcesarCorreo();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Lines().size(), 3);
  const std::string logp = readFile(file("logp.txt"));
  // rfind from position 0 matches only at the start, so logp.txt must begin with the old line, the
  // success line and the error prefix in that order, the new ones stamped with the fixture's
  // clock.
  EXPECT_EQ(logp.rfind("09/03/2026 18:00:00  Pedido Oficial 4 Recibido y en Tr\xE1mite\r\n"
                       "10/03/2026 09:30:00  Pedido Oficial 5 Recibido y en Tr\xE1mite\r\n"
                       "10/03/2026 09:30:00 - Error al procesar correo: ",
                       0),
            0u)
      << logp;
  // The file ends in CRLF and holds exactly three lines, so the error line was written whole and
  // nothing else was added.
  EXPECT_TRUE(logp.ends_with("\r\n") && std::count(logp.begin(), logp.end(), '\n') == 3) << logp;
}

}  // namespace
}  // namespace orq::exchange
