// The request package without a mail server: ped.dat byte for byte in its three layouts, the
// attachment choice, every precondition and question in its order, and the record marked sent
// only once the transport accepted the message. The transport here is the selector's
// desktop-client branch, answering as told and keeping what it was handed.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "base/WorkFolder.h"
#include "exchange/PackageFile.h"
#include "tests/exchange/MailFixture.h"

namespace orq::exchange {
namespace {

using test::readFile;

// This records what the fake transport was handed. The files map is keyed by bare file name and
// read at the moment of the send, because the package's copies are gone afterwards.
struct SentMessage {
  QString recipients, subject;
  std::map<QString, std::string> files;  // attachment name → bytes, as they were at the send
};

class PackageTest : public MailFixture {
 protected:
  // The send function is replaced by a recorder that returns accept. A test can set accept to
  // false to make the transport refuse the message.
  void startOffline() {
    start(false);
    transport->DesktopMailClientMode = true;
    transport->SendByOutlook = [this](const QString& to, const QString& subject, const QStringList& names,
                                      const QString&) {
      SentMessage message{to, subject, {}};
      // An attachment is named by its file's name; the file may lie in a folder of the package.
      for (const QString& name : names) message.files[QFileInfo(name).fileName()] = readFile(file(name.toStdString()));
      sent.push_back(message);
      return accept;
    };
  }
  // std::map iterates in key order, so the list comes out sorted. That is why every expected list
  // is alphabetical, for example {"docu.tif", "huella.tif", "ped.dat"}.
  QStringList names(const SentMessage& message) const {
    QStringList list;
    for (const auto& [name, bytes] : message.files) list << name;
    return list;
  }
  // Whether anything of a package is left in this process's work folder.
  bool packageLeft() const { return std::filesystem::exists(workFolder(install.folder.path()) / "envio"); }
  // The sent messages are kept in call order, so sent[0] is the first send.
  std::vector<SentMessage> sent;
  bool accept = true;
};

TEST_F(PackageTest, OfficialPackageCarriesEveryFieldInOrderThenTheFlagsBodyAndAliases) {
  plantOfficial(1520, {{"X_OBS", std::string("CAUSA Nº 45/2025")}, {"N_EXPE", 815.0}, {"M_EXCART51", true},
                       {"C_PROVCI", 2.0}, {"M_ESPECIAL", false}});
  // Three supplementary rows for 1520 are planted in this order. The row for 1521 must not show up
  // in 1520's package.
  for (const char* surname : {"ZAPATA", "ARCE", "MOLINA"})
    install.plant("sup.dbf", {{"C_PED", 1520.0}, {"C_REG", 12.0}, {"X_APE1", std::string(surname)},
                              {"X_NOM1", std::string("RUFINO")}, {"C_PROV", 3.0}});
  install.plant("sup.dbf", {{"C_PED", 1521.0}, {"C_REG", 12.0}, {"X_APE1", std::string("OTRO")}});
  startOffline();
  showOfficial(1520);
  // Each line ends in CRLF, and º is written as the single byte \xBA. Booleans appear as True or
  // False, empty fields as "key=", and numbers without decimals (815.0 gives n_expe=815). The SUP
  // sections are numbered in the order the rows were planted.
  const std::string expected =
      "[DATA]\r\nc_ped=1520\r\nc_sexo=M\r\nc_tdoc=\r\nc_nac=1\r\nc_prov=1\r\nc_org=1\r\nf_ped=02/03/2026\r\nx_sec=\r\n"
      "x_dom=AV. DE LOS TILOS 120\r\nc_codpos=1200\r\nx_loc=ALDORIA\r\nx_delito=\r\nn_pront=\r\nx_ape1=GOMEZ\r\nx_ape2=\r\nx_nom1=ANSELMO\r\n"
      "x_nom2=\r\nx_nom3=\r\nf_nac=\r\nn_edad=\r\nn_doc=\r\nc_provci=2\r\nx_nompadr1=\r\nx_nompadr2=\r\n"
      "x_nompadr3=\r\nx_apemadr1=\r\nx_apemadr2=\r\nx_nommadr1=\r\nx_nommadr2=\r\nx_nommadr3=\r\nm_enviado=False\r\n"
      "m_contesta=False\r\nx_obs=CAUSA N\xBA 45/2025\r\nc_reg=12\r\nn_expe=815\r\nf_con=\r\nc_prior=1\r\nn_causa=\r\n"
      "c_est=I\r\nc_tdel=101\r\nc_carped=C\r\nx_expp=BRESCANIA\r\nc_clasder=\r\nc_clasizq=\r\nm_especial=False\r\n"
      "m_menor=\r\nx_rechazo=\r\nc_version=\r\nn_ref=\r\nc_prefijo=\r\nc_sufijo=\r\nm_exc_art51=True\r\n"
      "m_tomada_kvt=\r\nx_org=JUZGADO PENAL N\xBA 1 DE ALDORIA\r\n"
      "[SUP1]\r\nc_ped=1520\r\nc_reg=12\r\nx_ape1=ZAPATA\r\nx_ape2=\r\nx_nom1=RUFINO\r\nx_nom2=\r\nx_nom3=\r\nc_prov=3\r\n"
      "[SUP2]\r\nc_ped=1520\r\nc_reg=12\r\nx_ape1=ARCE\r\nx_ape2=\r\nx_nom1=RUFINO\r\nx_nom2=\r\nx_nom3=\r\nc_prov=3\r\n"
      "[SUP3]\r\nc_ped=1520\r\nc_reg=12\r\nx_ape1=MOLINA\r\nx_ape2=\r\nx_nom1=RUFINO\r\nx_nom2=\r\nx_nom3=\r\nc_prov=3\r\n";
  EXPECT_EQ(OfficialPackage(dm).toStdString(), expected);
}

TEST_F(PackageTest, PersonalAndCorrectionLayouts) {
  plantPersonal(77, {{"C_EST", std::string("D")}, {"N_EXPE", 901.0}, {"M_EXCART51", true}});
  startOffline();
  showPersonal(77);
  const std::string head =
      "[DATA]\r\nc_ped=77\r\nc_sexo=F\r\nc_tdoc=DI\r\nc_nac=1\r\nc_prov_s=\r\nf_ped=03/03/2026\r\nx_dom_s=\r\n"
      "c_codpos_s=\r\nx_loc_s=\r\nx_ape1=LUNARDI\r\nx_ape2=\r\nx_nom1=BRISA\r\nx_nom2=\r\nx_nom3=\r\n"
      "f_nac=17/05/1990\r\nn_doc=30111222\r\nx_nompadr1=\r\nx_nompadr2=\r\nx_nompadr3=\r\nx_apemadr1=\r\n"
      "x_apemadr2=\r\nx_nommadr1=\r\nx_nommadr2=\r\nx_nommadr3=\r\nx_obs=\r\nc_reg=112\r\nn_expe=901\r\nc_est=D\r\n"
      "c_rechazo=\r\nn_cert=\r\nc_prior=1\r\nf_con=\r\nc_expp=\r\nc_tped=\r\nc_res=\r\nn_recibo_e=\r\nn_recibo_m=\r\n"
      "c_banco=\r\nc_pedido=W901\r\nx_nac=REPUBLICA DE ALDORIA\r\nx_tdoc=DOCUMENTO DE IDENTIDAD\r\nx_expp=\r\n"
      "x_prior=NORMAL\r\nx_sexo=FEMENINO\r\nc_prefijo=\r\nc_sufijo=\r\nc_tram=1\r\nc_login=\r\nx_oape=\r\n"
      "c_clasder=\r\nc_clasizq=\r\n";
  const std::string tail =
      "x_rechazo=\r\nf_pago=\r\nc_pago=\r\nc_pago_domic=\r\nc_segur=\r\nx_tram=COMUN\r\nverif_id=\r\nf_captura=\r\n"
      "c_version=\r\nx_est=MODIFICADO\r\nm_exc_art51=True\r\nMAC=00:1A:2B:3C:4D:5E\r\nIP=192.0.2.15\r\n"
      "Host=PUESTO-07\r\n";
  // The Correction layout is the Personal one plus one extra line, "m_excart51=True", between head
  // and tail. The tail still carries m_exc_art51 as well.
  EXPECT_EQ(PersonalPackage(dm, PackageLayout::Personal, testIdentity()).toStdString(), head + tail);
  EXPECT_EQ(PersonalPackage(dm, PackageLayout::Correction, testIdentity()).toStdString(),
            head + "m_excart51=True\r\n" + tail);

  package->enviar_correccion_p();
  // A correction sends only ped.dat under the subject CORRECCIONP. It moves the record from state
  // D to E.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].subject, "CORRECCIONP");
  EXPECT_EQ(names(sent[0]), QStringList{"ped.dat"});
  EXPECT_EQ((*dm.pedp)["C_EST"].asString(), "E");
}

TEST_F(PackageTest, OfficialAttachmentsFollowTheKindOfRequestAndThePrintsAtHand) {
  struct Case {
    const char* what;
    const char* kind;
    bool card, prints, blob, docs;
    QStringList expected;
  };
  // With both a zip and a card, only huella.zip goes. With kind N, no print goes at all, even
  // though a card and a zip are at hand.
  const Case cases[] = {
      {"card only", "C", true, false, false, false, {"huella.tif", "ped.dat"}},
      {"zip wins over card", "C", true, true, false, true, {"docu.tif", "huella.zip", "ped.dat"}},
      {"blob only", "C", false, false, true, false, {"huella.tif", "ped.dat"}},
      {"no prints for kind N", "N", true, true, false, false, {"ped.dat"}},
  };
  // The card kept in the record by older versions; the request's next save moves it out.
  card("blob.tif");
  // The card's bytes are kept in memory and its file is deleted. In the blob case the planted
  // record is then the only place the card lives.
  const std::string blobCard = test::readFile(file("blob.tif"));
  std::filesystem::remove(file("blob.tif"));
  // Records 101 to 104 are planted in case order. The reset at the second loop makes each case
  // find its own record.
  int number = 100;
  for (const Case& c : cases) {
    std::map<std::string, dbf::Value> fields{{"C_CARPED", std::string(c.kind)}};
    if (c.blob) fields["B_HUELLA"] = dbf::Blob{blobCard};
    plantOfficial(++number, fields);
  }
  startOffline();
  number = 100;
  for (const Case& c : cases) {
    ++number;
    sent.clear();
    // The files for each case are named from the record number plus ".12", for example "h101.12"
    // for the card and "z101.12" for the zip.
    const std::string stored = std::to_string(number) + ".12";
    if (c.card) card("h" + stored);
    if (c.prints) test::writeFile(file("z" + stored), "PK-zip-of-prints");
    if (c.docs) documents("d" + stored);
    showOfficial(number);
    package->enviar_pedido();
    // If nothing was sent, the last prompt shown is printed to explain why.
    ASSERT_EQ(sent.size(), 1u) << c.what << ": " << (install.prompter.shown.empty() ? "" : install.prompter.shown.back());
    EXPECT_EQ(names(sent[0]), c.expected) << c.what;
    EXPECT_EQ(sent[0].subject, "PEDIDO OFICIAL");
    EXPECT_EQ(sent[0].recipients, "central@orq-central.test");
    if (c.blob) {
      EXPECT_EQ(sent[0].files["huella.tif"], blobCard);
    }
    if (c.prints && c.expected.contains("huella.zip")) {
      EXPECT_EQ(sent[0].files["huella.zip"], "PK-zip-of-prints");
    }
    // The package folder is gone after the send, and the record is marked sent with state E.
    EXPECT_FALSE(packageLeft()) << c.what << ": the person's data and prints do not stay behind";
    EXPECT_TRUE((*dm.ped)["M_ENVIADO"].asBoolean()) << c.what;
    EXPECT_EQ((*dm.ped)["C_EST"].asString(), "E") << c.what;
  }
}

TEST_F(PackageTest, OfficialPreconditionsStopInOrderAndWriteNothing) {
  struct Case {
    const char* what;
    std::map<std::string, dbf::Value> fields;
    std::vector<PromptAnswer> answers;
    std::string message;
  };
  // Each record trips only its own condition. The expected text is the message shown for that
  // condition, with \r as the line break inside it.
  const Case cases[] = {
      {"article 51 without documents", {{"M_EXCART51", true}}, {},
       "ORQ - Regional: Si el pedido de informes se realiza con \rexcepción al art.51, debe escanear el \roficio en la "
       "sección Documentación"},
      {"special without documents", {{"M_ESPECIAL", true}}, {},
       "ORQ - Regional: Si el pedido de informes es especial, debe \rescanear el oficio en la sección Documentación"},
      {"no prints", {}, {}, "ORQ - Regional: Debe ingresar las impresiones dactilares"},
      {"sent, clerk says No", {{"M_ENVIADO", true}}, {PromptAnswer::No},
       "Advertencia: Este pedido ya fue enviado\r¿Está seguro que desea volver a enviarlo?"},
      {"answered", {{"M_CONTESTA", true}}, {},
       "Error: ¡Este pedido ya fue contestado!\rNo puede volver a enviarlo"},
  };
  int number = 200;
  for (const Case& c : cases) plantOfficial(++number, c.fields);
  startOffline();
  number = 200;
  for (const Case& c : cases) {
    ++number;
    // Every case except "no prints" gets a card, so the missing-prints refusal cannot hide the
    // case's own condition.
    if (c.what != std::string("no prints")) card("h" + std::to_string(number) + ".12");
    showOfficial(number);
    install.prompter.shown.clear();
    // Answers are queued for any question shown. Only the already-sent case asks one, and it is
    // answered No.
    install.prompter.answers.assign(c.answers.begin(), c.answers.end());
    package->enviar_pedido();
    EXPECT_TRUE(sent.empty()) << c.what;
    ASSERT_FALSE(install.prompter.shown.empty()) << c.what;
    EXPECT_EQ(install.prompter.shown.back(), c.message) << c.what;
    EXPECT_FALSE(packageLeft()) << c.what;
  }
  // Editing: the browse-state message comes first of all.
  dm.ped->edit();
  package->enviar_pedido();
  // The current record is 205, the answered one. Seeing the editing message instead shows that the
  // editing check comes before the answered check.
  EXPECT_EQ(install.prompter.shown.back(),
            "ORQ - Regional: Antes de poder enviar el pedido\rdebe terminar de ingresar la información del mismo");
  // Cancelling leaves edit state, so the table is back in browse state.
  dm.ped->cancel();
}

TEST_F(PackageTest, PersonalStatesAskOrRefuseAndDocumentationIsChecked) {
  struct Case {
    const char* state;
    PromptAnswer answer;
    bool sends;
    std::string lastMessage;
  };
  const Case cases[] = {
      {"I", PromptAnswer::Yes, true, ""},
      {"E", PromptAnswer::No, false, "Advertencia: Este pedido ya fue enviado\r¿Está seguro que desea volver a enviarlo?"},
      {"T", PromptAnswer::Yes, true,
       "Advertencia: Este pedido fue recibido por ORQ Regional\ry se encuentra en trámite.\r¿Está seguro que desea "
       "volver a enviarlo?"},
      {"C", PromptAnswer::Yes, false, "Error: Este pedido ya fue contestado por ORQ Central\rNo se puede volver a enviarlo"},
      {"R", PromptAnswer::Yes, true, "Advertencia: Este pedido fue rechazado\r¿Está seguro que desea volver a enviarlo?"},
  };
  int number = 300;
  for (const Case& c : cases) plantPersonal(++number, {{"C_EST", std::string(c.state)}});
  // Record 399 is planted with the default state. It is used by the documentation checks after the
  // loop.
  plantPersonal(399);
  startOffline();
  number = 300;
  for (const Case& c : cases) {
    ++number;
    sent.clear();
    card("hp" + std::to_string(number) + ".112");
    documents("dp" + std::to_string(number) + ".112");
    showPersonal(number);
    install.prompter.shown.clear();
    install.prompter.answers = {c.answer};
    package->enviar_pedido_p();
    EXPECT_EQ(sent.size(), c.sends ? 1u : 0u) << c.state;
    if (!c.lastMessage.empty()) {
      // The state's message must be the first one shown.
      EXPECT_EQ(install.prompter.shown.front(), c.lastMessage) << c.state;
    }
    if (c.sends) {
      EXPECT_EQ(names(sent[0]), (QStringList{"docu.tif", "huella.tif", "ped.dat"})) << c.state;
      EXPECT_EQ((*dm.pedp)["C_EST"].asString(), "E");
    }
  }
  // Documentation is mandatory here (m_obli_doc "S"): a card alone is refused.
  card("hp399.112");
  showPersonal(399);
  install.prompter.shown.clear();
  package->enviar_pedido_p();
  // A card without a documentation file gives exactly one message, and nothing else is shown.
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{"ORQ - Regional: Debe digitalizar la documentación del pedido"});
  // A document that fails its rules: the rules' message, then the sender's.
  test::TiffPage tooSmall = test::a4GreyPage();
  // The page is narrower than the A4 page it was copied from. The document rules reject it and
  // show their message first, and the sender's refusal comes second.
  tooSmall.width = 600;
  test::writeTiff(file("dp399.112"), {tooSmall});
  install.prompter.shown.clear();
  package->enviar_pedido_p();
  ASSERT_EQ(install.prompter.shown.size(), 2u);
  EXPECT_EQ(install.prompter.shown[1], "ORQ - Regional: La documentación no está escaneada en el formato correcto");
  // Not mandatory: the card alone goes.
  dm.DocRequired = false;
  // With the bad document removed and documentation optional, the card and ped.dat go alone.
  std::filesystem::remove(file("dp399.112"));
  sent.clear();
  package->enviar_pedido_p();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(names(sent[0]), (QStringList{"huella.tif", "ped.dat"}));
}

TEST_F(PackageTest, ARefusedSendLeavesTheRecordUnsent) {
  plantOfficial(401);
  startOffline();
  card("h401.12");
  showOfficial(401);
  accept = false;
  package->enviar_pedido();
  // The transport was still called once. Only its refusal keeps the record unsent.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: No se pudo enviar el pedido");
  // The table is reloaded and repositioned on 401, so the check reads the stored values. They show
  // the request still unsent, in state I.
  dm.ped->refresh();
  ASSERT_TRUE(dm.ped->findKey({401}));
  EXPECT_FALSE((*dm.ped)["M_ENVIADO"].asBoolean());
  EXPECT_EQ((*dm.ped)["C_EST"].asString(), "I");
  EXPECT_FALSE(packageLeft()) << "the person's data go, sent or not";
}

// The documentation and the card a request window has pending (its docu.tif and edit.tif)
// stay as they were whatever request is sent, and each sent request's own documentation
// travels as docu.tif.
TEST_F(PackageTest, ASendLeavesThePendingDocumentationAlone) {
  plantOfficial(501);
  plantPersonal(502);
  startOffline();
  const std::string pending = "pages scanned for another request, not saved yet";
  // Pending files are put in the "oficial" work folder. They must survive both an official send
  // and a personal send.
  const auto pendingFile = [&](const char* name) { return workFolder(install.folder.path(), "oficial") / name; };
  test::writeFile(pendingFile("docu.tif"), pending);
  test::writeFile(pendingFile("edit.tif"), "a card being edited");
  card("h501.12");
  documents("d501.12");
  card("hp502.112");
  documents("dp502.112");
  showOfficial(501);
  ASSERT_TRUE(package->enviar_pedido());
  showPersonal(502);
  ASSERT_TRUE(package->enviar_pedido_p());
  ASSERT_EQ(sent.size(), 2u);
  // Each request's own documentation file travels under the name docu.tif, never the pending file.
  EXPECT_EQ(sent[0].files["docu.tif"], readFile(file("d501.12")));
  EXPECT_EQ(sent[1].files["docu.tif"], readFile(file("dp502.112")));
  EXPECT_EQ(readFile(pendingFile("docu.tif")), pending);
  EXPECT_EQ(readFile(pendingFile("edit.tif")), "a card being edited");
  EXPECT_FALSE(packageLeft()) << "the package's own copy goes after the send";
}

TEST_F(PackageTest, ConfirmationFile) {
  startOffline();
  package->enviar_conf();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].subject, "CONFIRMACION PERSONAL");
  // Unlike ped.dat, conf.dat has spaces around the "=".
  EXPECT_EQ(sent[0].files["conf.dat"], "[DATA]\r\nm_conf = true\r\n");
}

}  // namespace
}  // namespace orq::exchange
