// The payment-slip operations against the simulator: the slip code entered in a personal
// request, the slip's request record in PedBol, its comparison with the request, and the
// pre-send check that rests on them.
#include "tests/central/CentralFixture.h"

namespace orq::central {
namespace {

class SlipTest : public CentralFixture {
 protected:
  void SetUp() override {
    CentralFixture::SetUp();
    plantPersonal(54, {{"F_PAGO", dbf::Date{2026, 3, 1}}, {"C_BANCO", 7.0}});
    startCentral();
    showPersonal(54);
  }
  store::DataSet& pedp() { return *dm.pedp; }
  store::DataSet& pedBol() { return *dm.PedBol; }
};

TEST_F(SlipTest, TheSlipCodeSetsKindPriorityBankAndPaymentDate) {
  const struct {
    const char* code;
    bool accepted;
    const char *kind, *priority;
    QVariant bank;
    QDate paid;
    std::vector<std::string> messages;
  } cases[] = {
      // The payment moment's first 10 characters are its date.
      {"B2000012345", true, "2", "2", 2, {2008, 11, 25}, {}},
      // Exempt: bank and payment date go, even the date the clerk typed.
      {"B6000054321", true, "6", "3", {}, {}, {}},
      // A slip the service has no date for keeps the typed date, without a message.
      {"B1999999999", true, "1", "1", 2, {2026, 3, 1}, {}},
      {"B9000012345", false, "1", "1", 7, {2026, 3, 1}, {"ORQ - Regional: Error: No se pudo encontrar el tipo de tramite"}},
  };
  for (const auto& c : cases) {
    shown().clear();
    pedp().edit();
    EXPECT_EQ(slips->procesar_boleta(c.code), c.accepted) << c.code;
    EXPECT_EQ(pedp()["C_TRAM"].asString(), c.kind) << c.code;
    EXPECT_EQ(pedp()["C_PRIOR"].asString(), c.priority) << c.code;
    EXPECT_EQ(pedp()["C_BANCO"].value().isNull() ? QVariant() : QVariant(pedp()["C_BANCO"].asInteger()), c.bank) << c.code;
    EXPECT_EQ(pedp()["F_PAGO"].asDate(), c.paid) << c.code;
    EXPECT_EQ(shown(), c.messages) << c.code;
    pedp().cancel();
  }
}

TEST_F(SlipTest, AFailingDateServiceSaysSoAndKeepsTheTypedDate) {
  for (const char* mode : {"fault", "html", "500"}) {
    sim->webFail(mode, {"--path", "GetFechaByBoleta"});
    shown().clear();
    pedp().edit();
    EXPECT_TRUE(slips->procesar_boleta("B2000012345")) << mode;
    EXPECT_EQ(pedp()["F_PAGO"].asDate(), QDate(2026, 3, 1)) << mode;
    EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: ERROR al intentar obtener la fecha del pago."}) << mode;
    pedp().cancel();
  }
  sim->setWebData({{"slips", QJsonObject{{"B2000012345", QJsonObject{{"n_doc", 1}, {"c_pedido", 12}, {"fecha", "mañana"}}}}}});
  sim->webFail("off");
  shown().clear();
  pedp().edit();
  EXPECT_TRUE(slips->procesar_boleta("B2000012345"));
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: ERROR al intentar obtener la fecha del pago."});
}

TEST_F(SlipTest, ARequestNotBeingEditedTakesNothingFromASlip) {
  ASSERT_EQ(pedp().state(), store::DataSetState::Browse);
  EXPECT_FALSE(slips->procesar_boleta("B2000012345"));
  EXPECT_EQ(pedp().state(), store::DataSetState::Browse);
  EXPECT_EQ(pedp()["C_TRAM"].asString(), "1");
  EXPECT_EQ(pedp()["F_PAGO"].asDate(), QDate(2026, 3, 1));
  EXPECT_EQ(pedp()["C_BANCO"].asInteger(), 7);
  EXPECT_EQ(shown(), std::vector<std::string>{});
}

TEST_F(SlipTest, TheSlipRecordFillsPedBolOrSaysWhyNot) {
  const auto result = slips->obtener_datos_boleta("B2000012345", 30111222);
  EXPECT_EQ(result.result, 1);
  ASSERT_EQ(pedBol().recordCount(), 1);
  EXPECT_EQ(pedBol()["x_ape1"].asString(), "PEREZ GOMEZ");
  EXPECT_EQ(pedBol()["f_nac"].asDate(), QDate(1979, 3, 14));
  EXPECT_EQ(pedBol()["n_doc"].asInteger(), 30111222);
  EXPECT_EQ(pedBol()["c_boleta_web"].asString(), "B2000012345");

  const struct {
    const char* setup;  // a failure mode, or a raw procedure text for c_pedido 12
    bool rawText;
    int result;
    QString failure;
    std::vector<std::string> messages;
  } cases[] = {
      {"500 boletasvc", false, -1, "Error al intentar obtener el código de la boleta.", {}},
      {"fault tramper", false, -1, "", {"ORQ - Regional: Error al solicitar los datos de la boleta."}},
      {"x", true, -1, "", {"ORQ - Regional: Error: La respuesta a la solicitud de datos de la boleta esta vacia."}},
      // Without its final "|" the second item is not one: fewer than two items.
      {"c_pedido=12|x_ape1=PEREZ", true, -1, "", {}},
      {"c_pedido=12|n_doc=treinta|", true, -1, "Error al decodificar datos de la boleta", {}},
      {"c_pedido=12|x_ape1=PEREZ|", true, 1, "", {}},
  };
  for (const auto& c : cases) {
    shown().clear();
    const QString setup = c.setup;
    if (c.rawText) sim->setWebData({{"raw_procedures", QJsonObject{{"12", setup}}}});
    else sim->webFail(setup.section(' ', 0, 0), {"--path", setup.section(' ', 1)});
    const auto r = slips->obtener_datos_boleta("B2000012345", 30111222);
    EXPECT_EQ(r.result, c.result) << c.setup;
    EXPECT_EQ(r.failure, c.failure) << c.setup;
    EXPECT_EQ(shown(), c.messages) << c.setup;
    EXPECT_EQ(pedBol().recordCount(), c.result == 1 ? 1 : 0) << c.setup;  // never half a record
    sim->webFail("off");
  }
  EXPECT_EQ(slips->obtener_datos_boleta("B2000012345", 99).result, 0);
}

TEST_F(SlipTest, TheRequestsNamesMustLieWithinTheSlipsAndDateAndDocumentEqual) {
  ASSERT_EQ(slips->obtener_datos_boleta("B2000012345", 30111222).result, 1);
  const QDate born(1979, 3, 14);
  const struct {
    const char *surname, *name;
    QDate birth;
    int document;
    bool matches;
  } cases[] = {
      {"PEREZ", "JULIAN", born, 30111222, true},
      {" PEREZ GOMEZ ", "JULIAN", born, 30111222, true},
      {"PEREZ GOMEZ DEL RIO", "JULIAN", born, 30111222, false},
      {"perez", "JULIAN", born, 30111222, false},
      {"PEREZ", "JULIANA", born, 30111222, false},
      {"PEREZ", "JULIAN", born.addDays(1), 30111222, false},
      {"PEREZ", "JULIAN", born, 30111223, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(slips->comparar_boleta("B2000012345", c.surname, c.birth, c.document, c.name), c.matches) << c.surname;
  EXPECT_TRUE(slips->comparar_boleta("", "OTRO", born, 1, "OTRO"));
}

TEST_F(SlipTest, ThePreSendCheckShowsTheComparisonOnlyWhenTheSlipDiffers) {
  pedp().edit();
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QVariant>>{
           {"C_PAGO", "B2000012345"}, {"C_TRAM", "2"}, {"C_PRIOR", 2}, {"X_APE1", "PEREZ"}, {"X_NOM1", "JULIAN"},
           {"F_NAC", QDate(1979, 3, 14)}, {"N_DOC", 30111222}})
    pedp()[name].setValue(value);
  dm.PostPermitted = true;
  pedp().post();
  EXPECT_TRUE(rules->validar_pedido_p());
  EXPECT_EQ(comparisons, 0);
  EXPECT_TRUE(shown().empty()) << shown()[0];

  pedp().edit();
  pedp()["X_NOM1"].setValue("JULIANA");
  dm.PostPermitted = true;
  pedp().post();
  for (bool goOn : {false, true}) {
    continueDespiteDifferences = goOn;
    EXPECT_EQ(rules->validar_pedido_p(), goOn);
  }
  EXPECT_EQ(comparisons, 2);

  // A failing service lets the send go on after saying so.
  sim->webFail("drop", {"--path", "boletasvc"});
  shown().clear();
  EXPECT_TRUE(rules->validar_pedido_p());
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: ERROR: Al intentar verificar los datos con la boleta.\r"
                                              "Mensaje: Error al intentar obtener el código de la boleta."});
}

// The demo's slips (`centralsim demo`): a personal request made on either, with the person the
// slip names and dated today as a clerk's new one is, passes the pre-send check (the paid slip's
// date is within the age limit, the exempt slip's kind brings its priority).
TEST_F(SlipTest, TheDemosSlipsLetARequestMadeTodayPassThePreSendCheck) {
  sim->useDemoSlips();
  const struct {
    const char *code, *surname, *name;
    QDate birth;
    int document;
  } slipsOfTheDemo[] = {
      {"B2000012345", "PEREZ GOMEZ", "JULIAN", {1979, 3, 14}, 30111222},
      {"B6000054321", "LUNA", "MARIELA", {1981, 8, 2}, 27444555},
  };
  for (const auto& slip : slipsOfTheDemo) {
    pedp().edit();
    pedp()["F_PED"].setValue(QDate::currentDate());
    pedp()["C_PAGO"].setValue(slip.code);
    ASSERT_TRUE(slips->procesar_boleta(slip.code)) << slip.code;
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"X_APE1", slip.surname}, {"X_NOM1", slip.name}, {"F_NAC", slip.birth}, {"N_DOC", slip.document}})
      pedp()[name].setValue(value);
    dm.PostPermitted = true;
    pedp().post();
    shown().clear();
    EXPECT_TRUE(rules->validar_pedido_p()) << slip.code << ": " << (shown().empty() ? "" : shown()[0]);
    EXPECT_EQ(comparisons, 0) << slip.code;
  }
}

}  // namespace
}  // namespace orq::central
