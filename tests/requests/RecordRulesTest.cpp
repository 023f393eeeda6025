// The request rules on a demo installation: defaults, the ordered save checks with their
// messages, numbering, the hand-over of working images, deletes, aliases, bodies, refresh.
#include <QRegularExpression>
#include <functional>

#include "tests/imaging/checks/TiffFiles.h"
#include "tests/requests/RulesFixture.h"

namespace orq::requests {
namespace {

using store::DataSet;
using store::DataSetState;

const std::string kAgeByBirth =
    "ORQ - Regional: El causante debe tener entre 16 y 99 años de edad.\rVerifique la fecha de nacimiento.";
const std::string kAgeByPresumption =
    "ORQ - Regional: El causante debe tener entre 16 y 99 años de edad.\rVerifique la edad presunta.";

std::string lettersRefused(const std::string& value) {
  return "ORQ - Regional: " + value + " contiene caracteres que no son válidos\rSólo se acepta A .. Z y el apostrofe";
}

class RecordRulesTest : public RulesFixture {
 protected:
  void writeCard(const std::string& name, test::TiffPage page = test::cardPage()) {
    test::writeTiff(file(name), {page});
  }
  // A saved official request: number 1 of office 12.
  void saveOfficial() {
    insertOfficial();
    save(*dm.ped);
    ASSERT_EQ((*dm.ped)["C_PED"].asInteger(), 1);
  }
};

TEST_F(RecordRulesTest, NewRecordsGetTheirDefaultsAndABodyBringsItsAddress) {
  DataSet& ped = *dm.ped;
  ped.insert();
  EXPECT_FALSE(ped["M_ENVIADO"].asBoolean() || ped["M_CONTESTA"].asBoolean() || ped["M_MENOR"].asBoolean() ||
               ped["M_ESPECIAL"].isNull() || ped["M_TOMA_KVT"].isNull() || ped["M_EXCART51"].isNull());
  EXPECT_EQ(ped["F_PED"].asDate(), kToday);
  EXPECT_EQ(ped["C_REG"].value(), QVariant(12));
  EXPECT_EQ(ped["C_EST"].asString(), "I");
  EXPECT_EQ(ped["C_CARPED"].asString(), "C");
  EXPECT_EQ(ped["c_clasder"].asString(), "_____");
  EXPECT_EQ(ped["c_clasizq"].asString(), "_____");
  EXPECT_TRUE(ped["C_PED"].isNull());

  ped["X_SEC"].setValue("SECRETARIA 2");
  ped["C_ORG"].setValue(2);
  EXPECT_EQ(ped["X_DOM"].asString(), "CALLE MAYOR 45");
  EXPECT_EQ(ped["X_LOC"].asString(), "PUERTO BRESCA");
  EXPECT_EQ(ped["C_PROV"].value(), QVariant(2));
  EXPECT_EQ(ped["C_CODPOS"].value(), QVariant(2310));
  ped["C_ORG"].setValue(77);  // no such body
  EXPECT_TRUE(ped["X_DOM"].isNull() && ped["C_PROV"].isNull() && ped["C_CODPOS"].isNull());
  EXPECT_EQ(ped["X_SEC"].asString(), "SECRETARIA 2");
  ped.cancel();

  DataSet& pedp = *dm.pedp;
  pedp.insert();
  EXPECT_EQ(pedp["F_PED"].asDate(), kToday);
  EXPECT_EQ(pedp["C_REG"].value(), QVariant(112));
  EXPECT_FALSE(pedp["M_EXCART51"].asBoolean());
  EXPECT_EQ(pedp["c_clasizq"].asString(), "_____");
  EXPECT_TRUE(pedp["C_EST"].isNull() && pedp["C_PED"].isNull());
  pedp["C_TRAM"].setValue("2");
  EXPECT_EQ(pedp["C_PRIOR"].value(), QVariant(2));
  pedp["C_TRAM"].setValue("9");
  EXPECT_TRUE(pedp["C_PRIOR"].isNull());
  pedp.cancel();
  EXPECT_TRUE(install.prompter.shown.empty());
}

TEST_F(RecordRulesTest, EditingGivesANullClassificationItsEmptyValue) {
  install.plant("PED.DBF", {{"C_PED", 5.0}, {"C_REG", 12.0}, {"C_CLASDER", std::string("A2X4_")}});
  dm.ped->refresh();
  dm.ped->edit();
  EXPECT_EQ((*dm.ped)["c_clasder"].asString(), "A2X4_");
  EXPECT_EQ((*dm.ped)["c_clasizq"].asString(), "_____");
}

TEST_F(RecordRulesTest, OfficialSaveRefusesWithTheFirstFailingStepsMessage) {
  struct Case {
    const char* what;
    std::function<void(DataSet&)> change;
    std::string message;
  };
  const QDate sixteen = kToday.addDays(-16 * 365);
  const Case cases[] = {
      {"no body", [](DataSet& p) { p["C_ORG"].clear(); }, "Advertencia: Debe completar el campo \"Fuero, Competencia y Nro\""},
      {"no street", [](DataSet& p) { p["X_DOM"].clear(); }, "Advertencia: Debe completar el campo \"Calle y Nro\""},
      {"no postcode", [](DataSet& p) { p["C_CODPOS"].clear(); }, "Advertencia: Debe completar el campo \"Código Postal\""},
      // Several empty: the first in the window's order is named.
      {"no name, no priority", [](DataSet& p) { p["X_NOM1"].clear(), p["C_PRIOR"].clear(); },
       "Advertencia: Debe completar el campo \"Prioridad\""},
      {"no nationality, priority, offence", [](DataSet& p) { p["C_NAC"].clear(), p["C_PRIOR"].clear(), p["C_TDEL"].clear(); },
       "Advertencia: Debe completar el campo \"Delito\""},
      {"no priority", [](DataSet& p) { p["C_PRIOR"].clear(); }, "Advertencia: Debe completar el campo \"Prioridad\""},
      {"born 1899, under 16 allowed", [](DataSet& p) { p["F_NAC"].setValue(QDate(1899, 12, 31)), p["M_MENOR"].setValue(true); },
       "ORQ - Regional: La Fecha de Nacimiento debe ser mayor a 1900"},
      {"one day short of 16", [&](DataSet& p) { p["F_NAC"].setValue(sixteen.addDays(1)); }, kAgeByBirth},
      {"100 by birth, under 16 allowed",
       [](DataSet& p) { p["F_NAC"].setValue(kToday.addDays(-100 * 365)), p["M_MENOR"].setValue(true); }, kAgeByBirth},
      {"born tomorrow, under 16 allowed", [](DataSet& p) { p["F_NAC"].setValue(kToday.addDays(1)), p["M_MENOR"].setValue(true); },
       kAgeByBirth},
      {"presumed 15", [](DataSet& p) { p["N_EDAD"].setValue(15); }, kAgeByPresumption},
      {"presumed 100, under 16 allowed", [](DataSet& p) { p["N_EDAD"].setValue(100), p["M_MENOR"].setValue(true); },
       kAgeByPresumption},
      {"a good birth date, a presumed 15", [](DataSet& p) { p["N_EDAD"].setValue(15), p["F_NAC"].setValue(QDate(1950, 1, 1)); },
       kAgeByPresumption},
      {"no offence", [](DataSet& p) { p["C_TDEL"].clear(); }, "Advertencia: Debe completar el campo \"Delito\""},
      {"accented", [](DataSet& p) { p["X_NOM2"].setValue("JOSÉ"); }, lettersRefused("JOSÉ")},
      {"hyphen", [](DataSet& p) { p["X_APEMADR1"].setValue("ANNE-MARIE"); }, lettersRefused("ANNE-MARIE")},
      {"digit", [](DataSet& p) { p["X_NOMPADR1"].setValue("JUAN2"); }, lettersRefused("JUAN2")},
      {"first refused name wins", [](DataSet& p) { p["X_NOMMADR3"].setValue("ana"), p["X_APE2"].setValue("PÉREZ"); },
       lettersRefused("PÉREZ")},
      {"character outside Windows-1252", [](DataSet& p) { p["X_OBS"].setValue("PRESO EN ŁÓDŹ"); },
       "ORQ - Regional: El campo \"X_OBS\" contiene caracteres que no se pueden guardar: PRESO EN ŁÓDŹ"},
      {"text too long", [](DataSet& p) { p["X_SEC"].setValue(QString(41, 'S')); },
       "ORQ - Regional: El campo \"X_SEC\" admite hasta 40 caracteres: " + std::string(41, 'S')},
      {"number too wide", [](DataSet& p) { p["N_DOC"].setValue(12345678901.0); },
       "ORQ - Regional: El valor 12345678901 no cabe en el campo \"N_DOC\""},
      {"postcode too wide", [](DataSet& p) { p["C_CODPOS"].setValue(12345); },
       "ORQ - Regional: El valor 12345 no cabe en el campo \"C_CODPOS\""},
      {"year 9999", [](DataSet& p) { p["F_PED"].setValue(QDate(9999, 12, 31)); },
       "ORQ - Regional: La fecha 31/12/9999 del campo \"F_PED\" no es válida"},
      {"year 1", [](DataSet& p) { p["F_CON"].setValue(QDate(1, 1, 1)); },
       "ORQ - Regional: La fecha 01/01/0001 del campo \"F_CON\" no es válida"},
  };
  const std::string sequence = test::readFile(file("sec.dbf"));
  for (const Case& c : cases) {
    insertOfficial();
    c.change(*dm.ped);
    const QVariantList before = {(*dm.ped)["X_APE2"].value(), (*dm.ped)["X_OBS"].value(), (*dm.ped)["F_NAC"].value()};
    expectRefused(*dm.ped, c.message);
    EXPECT_EQ(install.prompter.shown.size(), 1u) << c.what;
    EXPECT_EQ(before, QVariantList({(*dm.ped)["X_APE2"].value(), (*dm.ped)["X_OBS"].value(), (*dm.ped)["F_NAC"].value()}))
        << c.what;
    dm.ped->cancel();
  }
  insertOfficial();
  install.prompter.shown.clear();
  dm.PostPermitted = false;  // a save not asked for by the Save button
  EXPECT_THROW(dm.ped->post(), store::Abort);
  EXPECT_EQ(install.prompter.shown,
            std::vector<std::string>{"Advertencia: Se han modificado los datos de este registro.\rPresione en el "
                                     "navegador el tilde para grabar\ro la equis para cancelar."});
  dm.ped->cancel();
  EXPECT_EQ(dm.ped->recordCount(), 0);
  EXPECT_EQ(test::readFile(file("sec.dbf")), sequence);  // no number drawn
}

TEST_F(RecordRulesTest, OfficialSaveAcceptsTheLimitsNormalisesNamesAndNumbers) {
  struct Case {
    const char* what;
    std::function<void(DataSet&)> change;
  };
  const Case cases[] = {
      {"exactly 16 x 365 days old", [](DataSet& p) { p["F_NAC"].setValue(kToday.addDays(-16 * 365)); }},
      {"10 by birth and by presumption, under 16 allowed",
       [](DataSet& p) { p["F_NAC"].setValue(kToday.addDays(-10 * 365)), p["N_EDAD"].setValue(10), p["M_MENOR"].setValue(true); }},
      {"presumed 99", [](DataSet& p) { p["N_EDAD"].setValue(99); }},
      {"apostrophe and Ñ", [](DataSet& p) { p["X_APE1"].setValue("O'BRIEN"), p["X_APE2"].setValue("MUÑOZ"); }},
      {"blanks", [](DataSet& p) { p["X_NOM2"].setValue("  DE   LA  CRUZ  "), p["C_CARPED"].clear(); }},
  };
  int number = 0;
  for (const Case& c : cases) {
    insertOfficial();
    c.change(*dm.ped);
    save(*dm.ped);
    EXPECT_EQ(dm.ped->state(), DataSetState::Browse) << c.what;
    EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), ++number) << c.what;
    EXPECT_EQ((*dm.ped)["C_VERSION"].asString(), "2.24");
  }
  EXPECT_TRUE(install.prompter.shown.empty());
  EXPECT_EQ((*dm.ped)["X_NOM2"].asString(), "DE LA CRUZ");
  EXPECT_EQ((*dm.ped)["C_CARPED"].asString(), "C");
  EXPECT_EQ(dm.ped->recordCount(), number);

  dm.VersionText = "Versión 2.25 ";
  dm.ped->edit();
  save(*dm.ped);
  EXPECT_EQ((*dm.ped)["C_VERSION"].asString(), "2.25");
  EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), number);  // an edit keeps its number
}

TEST_F(RecordRulesTest, OfficialSaveHandsTheWorkingImagesOverAndDeletesThem) {
  saveOfficial();
  test::writeFile(file("edit.tif"), "old card");
  dm.ped->edit();
  EXPECT_FALSE(exists("edit.tif"));  // left from another record: never handed over

  writeCard("edit.tif");
  test::writeFile(file("edit.zip"), "prints");
  test::writeFile(file("docu.tif"), "any letter");  // no image rules for official documentation
  const std::string card = test::readFile(file("edit.tif"));
  save(*dm.ped);
  EXPECT_EQ(test::readFile(file("h1.12")), card);
  EXPECT_EQ(test::readFile(file("z1.12")), "prints");
  EXPECT_EQ(test::readFile(file("d1.12")), "any letter");
  for (const char* working : {"edit.tif", "edit.zip", "docu.tif"}) EXPECT_FALSE(exists(working)) << working;

  // A card failing its rules refuses the save and stays for a retry; nothing is handed over.
  dm.ped->edit();
  writeCard("edit.tif", [] { auto p = test::cardPage(); p.dpi = 600; return p; }());
  test::writeFile(file("docu.tif"), "second letter");
  expectRefused(*dm.ped, "Error: La resolución de la huella debe ser de 300 puntos por pulgada (DPI)");
  EXPECT_TRUE(exists("edit.tif") && exists("docu.tif"));
  EXPECT_EQ(test::readFile(file("h1.12")), card);
  EXPECT_EQ(test::readFile(file("d1.12")), "any letter");
  writeCard("edit.tif");  // rescanned
  save(*dm.ped);
  EXPECT_EQ(test::readFile(file("d1.12")), "second letter");

  // A request without card takes no card image; the working card still goes.
  dm.ped->edit();
  (*dm.ped)["C_CARPED"].setValue("N");
  test::writeFile(file("edit.tif"), "stray");
  save(*dm.ped);
  EXPECT_EQ(test::readFile(file("h1.12")), card);
  EXPECT_FALSE(exists("edit.tif"));
}

// The official and the personal window each capture into their own work area, and another
// workstation into its own folder: a save takes only its own window's captures.
TEST_F(RecordRulesTest, EachRequestWindowHandsOverOnlyItsOwnCaptures) {
  saveOfficial();
  DataSet& pedp = *dm.pedp;
  pedp.insert();
  save(pedp);
  const auto pendingIn = [&](const char* area) { return workFolder(install.folder.path(), area) / kEditPrints; };
  dm.ped->edit();
  test::writeFile(pendingIn(kOfficialWorkArea), "prints of PEREZ");
  pedp.edit();  // clears only its own window's leftovers
  test::writeFile(pendingIn(kPersonalWorkArea), "prints of GOMEZ");
  const auto otherStation = install.folder / "trabajo" / "OTRA-ESTACION" / "88" / kOfficialWorkArea / kEditPrints;
  test::writeFile(otherStation, "prints of RUIZ");

  save(pedp);
  EXPECT_EQ(test::readFile(file("zp1.112")), "prints of GOMEZ");
  EXPECT_EQ(test::readFile(pendingIn(kOfficialWorkArea)), "prints of PEREZ") << "the other window's capture went";
  save(*dm.ped);
  EXPECT_EQ(test::readFile(file("z1.12")), "prints of PEREZ");
  EXPECT_EQ(test::readFile(otherStation), "prints of RUIZ");
}

TEST_F(RecordRulesTest, ACardKeptInTheRecordMovesToTheCardFile) {
  saveOfficial();
  writeCard("stored.tif");
  const QByteArray card = QByteArray::fromStdString(test::readFile(file("stored.tif")));
  dm.ped->edit();
  (*dm.ped)["B_HUELLA"].setValue(card);
  save(*dm.ped);
  EXPECT_EQ(QByteArray::fromStdString(test::readFile(file("h1.12"))), card);
  EXPECT_TRUE((*dm.ped)["B_HUELLA"].isNull());
  EXPECT_FALSE(exists("edit.tif"));

  // A newer card being edited wins over the one in the record.
  dm.ped->edit();
  (*dm.ped)["B_HUELLA"].setValue(QByteArray("older"));
  writeCard("edit.tif", [] { auto p = test::cardPage(); p.width = 2000; return p; }());
  const std::string newer = test::readFile(file("edit.tif"));
  save(*dm.ped);
  EXPECT_EQ(test::readFile(file("h1.12")), newer);
  EXPECT_TRUE((*dm.ped)["B_HUELLA"].isNull());
}

TEST_F(RecordRulesTest, PersonalSaveNumbersOnceMakesTheSecurityCodeOnceAndChecksNoNames) {
  DataSet& pedp = *dm.pedp;
  pedp.insert();  // no names, document or birth date at all
  pedp["X_OBS"].setValue(QString(51, 'O'));
  expectRefused(pedp, "ORQ - Regional: El campo \"X_OBS\" admite hasta 50 caracteres: " + std::string(51, 'O'));
  EXPECT_TRUE(pedp["C_PED"].isNull());  // refused before drawing a number
  pedp["X_OBS"].clear();
  install.prompter.shown.clear();
  save(pedp);
  EXPECT_TRUE(install.prompter.shown.empty());
  EXPECT_EQ(pedp["C_PED"].asInteger(), 1);
  EXPECT_EQ(pedp["C_EST"].asString(), "I");
  EXPECT_EQ(pedp["C_LOGIN"].asString(), "mperez");
  EXPECT_EQ(pedp["C_VERSION"].asString(), "2.24");
  const QString code = pedp["C_SEGUR"].asString();
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{10}$").match(code).hasMatch()) << code.toStdString();

  pedp.edit();
  pedp["X_APE1"].setValue("  VALLE   INCLAN ");
  pedp["C_EST"].setValue("D");
  pedp["F_CON"].setValue(kToday);
  save(pedp);
  EXPECT_EQ(pedp["C_SEGUR"].asString(), code);
  EXPECT_EQ(pedp["C_PED"].asInteger(), 1);
  EXPECT_EQ(pedp["X_APE1"].asString(), "VALLE INCLAN");
  EXPECT_TRUE(pedp["F_CON"].isNull());

  dm.LiveScanEnabled = true;  // the biometric confirmation writes the login then
  pedp.edit();
  pedp["C_LOGIN"].setValue("huella7");
  save(pedp);
  EXPECT_EQ(pedp["C_LOGIN"].asString(), "huella7");
}

TEST_F(RecordRulesTest, DomiciliaryOfficeNeedsThePaymentCodeEvenForProgramSaves) {
  const std::string domiciliary =
      "ORQ - Regional: ERROR: En los pedidos domiciliarios que no sean exentos, se debe cargar el código del pago "
      "domiciliario";
  dm.DomicEnabled = true;
  DataSet& pedp = *dm.pedp;
  pedp.insert();
  expectRefused(pedp, domiciliary);  // an empty procedure kind is not the exempt "6"
  dm.PostPermitted = false;
  EXPECT_THROW(pedp.post(), store::Abort);
  EXPECT_EQ(install.prompter.shown.back(), domiciliary);  // before the post permission
  pedp["C_TRAM"].setValue("6");
  save(pedp);
  EXPECT_EQ(pedp["C_PED"].asInteger(), 1);
  pedp.edit();
  pedp["C_TRAM"].setValue("1");
  pedp["C_PAGO_DOMIC"].setValue("D0000071");
  save(pedp);
  EXPECT_EQ(pedp.state(), DataSetState::Browse);
}

TEST_F(RecordRulesTest, SlipOfAnotherProcedureKindIsRefusedOnlyWhileTheWindowShows) {
  workArea = requests::kPersonalWorkArea;
  DataSet& pedp = *dm.pedp;
  pedp.insert();
  pedp["C_TRAM"].setValue("1");
  pedp["C_PAGO"].setValue("A2B2C3D4E5F");
  test::writeFile(file("edit.zip"), "prints");
  expectRefused(pedp, "ORQ - Regional: ERROR: El tipo de trámite no corresponde con el tipo indicado en la Boleta");
  EXPECT_TRUE(pedp["C_PED"].isNull());  // refused before drawing a number
  EXPECT_TRUE(exists("edit.zip"));
  personalWindowShowing = false;
  save(pedp);
  EXPECT_EQ(pedp["C_PED"].asInteger(), 1);
  EXPECT_EQ(test::readFile(file("zp1.112")), "prints");
}

TEST_F(RecordRulesTest, PersonalSaveChecksCardAndDocumentBeforeHandingThemOver) {
  workArea = requests::kPersonalWorkArea;
  DataSet& pedp = *dm.pedp;
  pedp.insert();
  save(pedp);
  pedp.edit();
  writeCard("edit.tif");
  test::writeTiff(file("docu.tif"), {test::a4GreyPage(), test::a4Group4Page()});
  test::writeTiff(file("landscape.tif"), {[] { auto p = test::a4Group4Page(); std::swap(p.width, p.height); return p; }()});
  const std::string card = test::readFile(file("edit.tif")), document = test::readFile(file("docu.tif"));
  std::filesystem::copy_file(file("landscape.tif"), file("docu.tif"), std::filesystem::copy_options::overwrite_existing);
  expectRefused(pedp, "Error: La imagen debe estar en tamaño A4 a 300 puntos por pulgada");
  EXPECT_FALSE(exists("hp1.112"));
  EXPECT_TRUE(exists("edit.tif") && exists("docu.tif"));
  test::writeFile(file("docu.tif"), document);
  save(pedp);
  EXPECT_EQ(test::readFile(file("hp1.112")), card);
  EXPECT_EQ(test::readFile(file("dp1.112")), document);
  EXPECT_FALSE(exists("edit.tif") || exists("docu.tif"));
}

TEST_F(RecordRulesTest, DeletesAskFirstAndRemoveTheRequestsImagesButItsDocumentation) {
  saveOfficial();
  DataSet& pedp = *dm.pedp;
  pedp.insert();
  save(pedp);
  for (const char* name : {"h1.12", "z1.12", "c1.12", "d1.12", "hp1.112", "zp1.112", "cp1.112", "dp1.112"})
    test::writeFile(file(name), name);

  install.prompter.answers = {PromptAnswer::No};
  EXPECT_THROW(pedp.remove(), store::Abort);
  EXPECT_EQ(install.prompter.shown.back(), "Confirmar: ¿Está seguro que desea eliminar este registro?");
  EXPECT_EQ(pedp.recordCount(), 1);
  EXPECT_TRUE(exists("hp1.112"));

  pedp.remove();
  dm.ped->remove();
  EXPECT_EQ(pedp.recordCount() + dm.ped->recordCount(), 0);
  for (const char* gone : {"h1.12", "z1.12", "c1.12", "hp1.112", "zp1.112", "cp1.112"}) EXPECT_FALSE(exists(gone)) << gone;
  EXPECT_TRUE(exists("d1.12") && exists("dp1.112"));
}

TEST_F(RecordRulesTest, AliasesNeedASavedRequestANameAndTakeTheBodysProvince) {
  insertOfficial();
  (*dm.ped)["C_ORG"].setValue(3);
  EXPECT_THROW(dm.sup->insert(), store::Abort);
  EXPECT_EQ(install.prompter.shown.back(), "ORQ - Regional: Debe grabar el pedido antes de ingresar Supuestos");
  save(*dm.ped);

  DataSet& sup = *dm.sup;
  sup.insert();
  sup["X_APE1"].setValue("   ");
  expectRefused(sup, "ORQ - Regional: Debe completar el primer apellido");
  sup["X_APE1"].setValue(" RIVAS   DEL  MONTE");
  expectRefused(sup, "ORQ - Regional: Debe completar el primer nombre");
  sup["X_NOM1"].setValue("TEO");
  sup["X_NOM2"].setValue("Luis");
  expectRefused(sup, lettersRefused("Luis"));
  sup["X_NOM2"].setValue("LUIS");
  dm.PostPermitted = false;  // aliases ask for no post permission
  sup.post();
  EXPECT_EQ(sup["X_APE1"].asString(), "RIVAS DEL MONTE");
  EXPECT_EQ(sup["C_PED"].asInteger(), 1);
  EXPECT_EQ(sup["C_REG"].asInteger(), 12);
  EXPECT_EQ(sup["C_PROV"].asInteger(), 3);
  EXPECT_EQ(sup.recordCount(), 1);
}

TEST_F(RecordRulesTest, BodiesNeedTheirFieldsAndANumber) {
  DataSet& org = *dm.org;
  org.insert();
  org["X_ORG"].setValue("JUZGADO DE PAZ DE DUNMERA");
  org["X_DOM"].setValue("SAN MARTIN 12");
  org["X_LOC"].setValue("DUNMERA");
  org["C_PROV"].setValue(4);
  expectRefused(org, "Advertencia: Debe completar el campo \"Código Postal\"");
  org["C_CODPOS"].setValue(4100);
  dm.PostPermitted = false;
  EXPECT_THROW(org.post(), store::Abort);
  save(org);
  EXPECT_EQ(org["C_ORG"].asInteger(), 4);  // the demo sequence stood at 3
  EXPECT_EQ(org.recordCount(), 4);
}

TEST_F(RecordRulesTest, EverySaveRefreshesTheTableAndStaysOnTheRecord) {
  saveOfficial();
  insertOfficial();
  save(*dm.ped);
  dm.ped->first();
  // Another clerk on the shared folder saves request 9 meanwhile.
  install.plant("PED.DBF", {{"C_PED", 9.0}, {"C_REG", 12.0}, {"X_APE1", std::string("OTRO")}});
  dm.ped->edit();
  (*dm.ped)["X_OBS"].setValue("REVISADO");
  save(*dm.ped);
  EXPECT_EQ(dm.ped->recordCount(), 3);
  EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), 1);
  EXPECT_EQ((*dm.ped)["X_OBS"].asString(), "REVISADO");
}

TEST_F(RecordRulesTest, OffenceFilterFindsTheTextInAnyCase) {
  DataSet& tdel = *dm.tdel;
  tdel.setFiltered(true);
  const int all = tdel.recordCount();
  rules.tdelFilterText = "robo";
  tdel.refresh();
  EXPECT_EQ(tdel.recordCount(), 1);
  EXPECT_EQ(tdel["X_TDEL"].asString(), "ROBO");
  rules.tdelFilterText = "delitos";
  tdel.refresh();
  EXPECT_EQ(tdel.recordCount(), 3);
  rules.tdelFilterText.clear();
  tdel.refresh();
  EXPECT_EQ(tdel.recordCount(), all);
}

TEST(RequestRulesLife, RulesGoneLeaveThePlainTables) {
  test::Installation install;
  store::Tdm dm(install.folder.path(), install.prompter);
  ASSERT_TRUE(dm.dmCreate());
  { RequestRules rules(dm); }
  dm.ped->close();
  dm.ped->open();
  dm.ped->insert();
  (*dm.ped)["C_ORG"].setValue(1);
  EXPECT_TRUE((*dm.ped)["C_EST"].isNull());
  EXPECT_TRUE((*dm.ped)["X_DOM"].isNull());
  dm.ped->post();  // no checks any more
  EXPECT_EQ(dm.ped->recordCount(), 1);
}

}  // namespace
}  // namespace orq::requests
