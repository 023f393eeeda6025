// The pre-send check of a personal request with its slip answers, the navigators' edit rules,
// and the security code.
#include <QRegularExpression>
#include <functional>

#include "requests/EditRules.h"
#include "requests/SecurityCode.h"
#include "tests/requests/RulesFixture.h"

namespace orq::requests {
namespace {

using store::DataSet;
using store::DataSetState;

class PreSendCheckTest : public RulesFixture {
 protected:
  // Saves the new personal request before putting it back into edit, so that each later cancel
  // returns to that saved record and not to an empty insert.
  void SetUp() override {
    RulesFixture::SetUp();
    insertPersonal();
    save(*dm.pedp);
    dm.pedp->edit();
    install.prompter.shown.clear();
  }
  // The messages the check showed, or "sent" when it let the send go on without one.
  std::string check() {
    install.prompter.shown.clear();
    // The check returns whether the send may go on; every message it showed is joined with " | ",
    // so true with none gives "sent" and false with one gives "stopped: <message>".
    const bool goesOn = rules.validar_pedido_p();
    std::string shown;
    for (const auto& line : install.prompter.shown) shown += (shown.empty() ? "" : " | ") + line;
    return (goesOn ? "sent" : "stopped") + (shown.empty() ? "" : ": " + shown);
  }
};

TEST_F(PreSendCheckTest, StepsRefuseWithTheirMessages) {
  struct Case {
    const char* what;
    std::function<void(DataSet&)> change;
    std::string outcome;
  };
  // The payment cases are measured from kToday. Paying that same day passes, one day later is
  // refused, and 366 days earlier passes the default limit of 365 days by one.
  const QDate requested = kToday;
  const Case cases[] = {
      {"complete request", [](DataSet&) {}, "sent"},
      {"exempt of priority 1", [](DataSet& p) { p["C_TRAM"].setValue("6"), p["C_PRIOR"].setValue(1); },
       "stopped: ORQ - Regional: Los exentos deben tener prioridad 5 Dias."},
      {"exempt of priority 3 without payment date",
       [](DataSet& p) { p["C_TRAM"].setValue("6"), p["C_PRIOR"].setValue(3), p["F_PAGO"].clear(), p["C_PAGO"].clear(); },
       "sent"},
      {"born 1899", [](DataSet& p) { p["F_NAC"].setValue(QDate(1899, 6, 1)); },
       "stopped: ORQ - Regional: La Fecha de Nacimiento debe ser mayor a 1900"},
      {"aged 15", [](DataSet& p) { p["F_NAC"].setValue(kToday.addDays(-15 * 365)); },
       "stopped: ORQ - Regional: El causante debe tener entre 16 y 99 años de edad.\rVerifique la fecha de nacimiento."},
      {"no document type", [](DataSet& p) { p["C_TDOC"].clear(); },
       "stopped: Advertencia: Debe completar el campo \"Tipo de Documento\""},
      {"no birth date", [](DataSet& p) { p["F_NAC"].clear(); },
       "stopped: Advertencia: Debe completar el campo \"Fecha de Nacimiento\""},
      {"no priority", [](DataSet& p) { p["C_TRAM"].clear(); },  // the procedure kind takes its priority along
       "stopped: Advertencia: Debe completar el campo \"Prioridad\""},
      {"no procedure kind", [](DataSet& p) { p["C_TRAM"].clear(), p["C_PRIOR"].setValue(1); },
       "stopped: Advertencia: Debe completar el campo \"Tipo de Trámite\""},
      {"paid, no payment date", [](DataSet& p) { p["F_PAGO"].clear(); },
       "stopped: Advertencia: Debe completar el campo \"Fecha de Pago\""},
      {"paid the same day", [&](DataSet& p) { p["F_PAGO"].setValue(requested); }, "sent"},
      {"paid after the request", [&](DataSet& p) { p["F_PAGO"].setValue(requested.addDays(1)); },
       "stopped: ORQ - Regional: ERROR: La fecha de pago debe ser anterior a la fecha del pedido"},
      {"paid 366 days before", [&](DataSet& p) { p["F_PAGO"].setValue(requested.addDays(-366)); },
       "stopped: ORQ - Regional: ERROR: La fecha de pago no debe tener más de 365 días"},
      {"a refused name", [](DataSet& p) { p["X_NOMMADR1"].setValue("MARÍA"); },
       "stopped: ORQ - Regional: MARÍA contiene caracteres que no son válidos\rSólo se acepta A .. Z y el apostrofe"},
  };
  // Cancel and then edit drop the previous case's change, so each case changes only the saved
  // request.
  for (const Case& c : cases) {
    dm.pedp->cancel();
    dm.pedp->edit();
    c.change(*dm.pedp);
    EXPECT_EQ(check(), c.outcome) << c.what;
    // Whatever the outcome, the check leaves the request in edit, so the clerk can still correct
    // it.
    EXPECT_EQ(dm.pedp->state(), DataSetState::Edit);
  }
}

TEST_F(PreSendCheckTest, PaymentDateLimitsFollowTheSettings) {
  // The setting moves the limit: 30 days before passes, 31 days before is refused, and the message
  // names 30.
  ASSERT_TRUE(dm.SetAmb("dias_fpago", "30"));
  (*dm.pedp)["F_PAGO"].setValue(kToday.addDays(-30));
  EXPECT_EQ(check(), "sent");
  (*dm.pedp)["F_PAGO"].setValue(kToday.addDays(-31));
  EXPECT_EQ(check(), "stopped: ORQ - Regional: ERROR: La fecha de pago no debe tener más de 30 días");
  // A value that is not a number falls back to 365 days, so the same 31-day-old date now passes.
  ASSERT_TRUE(dm.SetAmb("dias_fpago", "treinta"));
  EXPECT_EQ(check(), "sent");  // not a number: 365
  // With m_fecpago set to "N", the payment date is no longer required, so clearing it still lets
  // the send go on.
  ASSERT_TRUE(dm.SetAmb("m_fecpago", "N"));
  (*dm.pedp)["F_PAGO"].clear();
  EXPECT_EQ(check(), "sent");
}

TEST_F(PreSendCheckTest, SlipAnswersDecideTheSend) {
  const std::string notFound =
      "Advertencia: El Documento del Pedido no corresponde con la Boleta o Boleta Inexistente.\r¿Desea cancelar el "
      "envío del pedido?";
  // A slip that matches is fetched once and shows no window.
  EXPECT_EQ(check(), "sent");  // fetched and matching: no window
  EXPECT_EQ(slips.fetches, 1);
  EXPECT_EQ(slips.windowShown, 0);

  // A slip that does not match opens the window, and the clerk's choice decides the send. After
  // these two checks, the window has been shown twice.
  slips.matches = false;
  EXPECT_EQ(check(), "stopped");
  slips.clerkGoesOn = true;
  EXPECT_EQ(check(), "sent");
  EXPECT_EQ(slips.windowShown, 2);

  // An answer of 0 means no slip was found: a Yes/No prompt asks whether to cancel. Yes stops the
  // send and No lets it go on.
  slips.answer = {0, {}};
  install.prompter.answers = {PromptAnswer::Yes};
  EXPECT_EQ(check(), "stopped: " + notFound);
  install.prompter.answers = {PromptAnswer::No};
  EXPECT_EQ(check(), "sent: " + notFound);

  // An answer of -1 shows the error with its message, but the send still goes on.
  slips.answer = {-1, "Error al intentar obtener el código de la boleta."};
  EXPECT_EQ(check(), "sent: ORQ - Regional: ERROR: Al intentar verificar los datos con la boleta.\rMensaje: Error al "
                     "intentar obtener el código de la boleta.");

  // Turning CheckSlipData off, or leaving C_PAGO blank, skips the slip entirely: the fetch count
  // stays where it was.
  const int asked = slips.fetches;
  dm.CheckSlipData = false;
  EXPECT_EQ(check(), "sent");
  dm.CheckSlipData = true;
  (*dm.pedp)["C_PAGO"].setValue("   ");
  EXPECT_EQ(check(), "sent");
  EXPECT_EQ(slips.fetches, asked);
}

class EditRulesTest : public RulesFixture {};

TEST_F(EditRulesTest, NavigatorsRefuseWhatTheStateForbids) {
  // Both requests start saved and browsing, and the prompter log is cleared so that each case sees
  // only its own messages.
  insertOfficial();
  save(*dm.ped);
  dm.pedp->insert();
  save(*dm.pedp);
  install.prompter.shown.clear();
  // Sets the fields in edit and saves them, so the state the rules read is the stored record.
  const auto setRecord = [&](DataSet& table, std::initializer_list<std::pair<const char*, QVariant>> values) {
    table.edit();
    for (const auto& [field, value] : values) table[field].setValue(value);
    save(table);
  };

  struct Case {
    const char* what;
    std::function<void()> state;
    std::function<NavigatorVerdict()> action;
    NavigatorVerdict verdict;
    std::string message;
  };
  using enum NavigatorAction;
  const std::string receiving =
      "ORQ - Regional: Advertencia: Se están recibiendo mensajes. \rVuelva a intentar en unos instantes.";
  // The returned closure copies state, because it runs after this call has returned.
  const auto sentOfficial = [&](const char* state) {
    return [&, state] { setRecord(*dm.ped, {{"M_ENVIADO", true}, {"C_EST", state}}); };
  };
  const auto personalIn = [&](QVariant state) { return [&, state] { setRecord(*dm.pedp, {{"C_EST", state}}); }; };
  // Another workstation sends the request this one shows unsent: only the file knows.
  const auto sentElsewhere = [&] {
    setRecord(*dm.ped, {{"M_ENVIADO", false}, {"C_EST", "I"}});
    dbf::Table other(install.folder / "PED.DBF", dbf::OpenMode::Shared);
    // seek gives the record numbers holding this C_PED, and the first one is taken.
    const uint32_t recno = other.seek("C_PED", double((*dm.ped)["C_PED"].asInteger())).front();
    auto values = other.read(recno).values;
    values[other.requireField("M_ENVIADO")] = true;
    values[other.requireField("C_EST")] = std::string("E");
    other.update(recno, values);
  };
  const Case cases[] = {
      {"official insert while receiving", [&] { dm.ReceptionIdle = false; }, [&] { return officialRequestAction(dm, Insert); },
       NavigatorVerdict::Refuse, receiving},
      {"personal save while receiving", [&] { dm.ReceptionIdle = false; }, [&] { return personalRequestAction(dm, Post); },
       NavigatorVerdict::Refuse, receiving},
      {"official edit while receiving", [&] { dm.ReceptionIdle = false; }, [&] { return officialRequestAction(dm, Edit); },
       NavigatorVerdict::Proceed, ""},
      {"edit of a sent official request", sentOfficial("E"), [&] { return officialRequestAction(dm, Edit); },
       NavigatorVerdict::Refuse, "ORQ - Regional: No se puede modificar un pedido que ya ha sido enviado"},
      {"edit of a rejected official request", sentOfficial("R"), [&] { return officialRequestAction(dm, Edit); },
       NavigatorVerdict::Proceed, ""},
      {"edit of an official request another workstation sent", sentElsewhere,
       [&] { return officialRequestAction(dm, Edit); }, NavigatorVerdict::Refuse,
       "ORQ - Regional: No se puede modificar un pedido que ya ha sido enviado"},
      {"alias of a sent request", sentOfficial("T"), [&] { return aliasAction(dm, Insert); }, NavigatorVerdict::Refuse,
       "ORQ - Regional: No se puede modificar un pedido que ya ha sido enviado. Excepto que este rechazado"},
      {"alias of a rejected request", sentOfficial("R"), [&] { return aliasAction(dm, Edit); }, NavigatorVerdict::Proceed, ""},
      {"personal edit, entered", personalIn("I"), [&] { return personalRequestAction(dm, Edit); },
       NavigatorVerdict::Proceed, ""},
      {"personal edit, sent", personalIn("E"), [&] { return personalRequestAction(dm, Edit); }, NavigatorVerdict::Refuse,
       "ORQ - Regional: El pedido debe estar en Trámite, Contestado o Rechazado"},
      {"personal edit, no state", personalIn(QVariant()), [&] { return personalRequestAction(dm, Edit); },
       NavigatorVerdict::Refuse, "ORQ - Regional: El pedido debe estar en Trámite, Contestado o Rechazado"},
      {"personal edit, answered, No", [&] { personalIn("C")(), install.prompter.answers = {PromptAnswer::No}; },
       [&] { return personalRequestAction(dm, Edit); }, NavigatorVerdict::Refuse,
       "Advertencia: ¿Desea modificar los datos?"},
  };
  // Reception is made idle again before each case, because the receiving cases leave it busy.
  for (const Case& c : cases) {
    dm.ReceptionIdle = true;
    c.state();
    install.prompter.shown.clear();
    EXPECT_EQ(c.action(), c.verdict) << c.what;
    // Only the last message shown is compared, or "" when none was shown.
    EXPECT_EQ(install.prompter.shown.empty() ? "" : install.prompter.shown.back(), c.message) << c.what;
    // No refused or proceeding action puts the personal request into edit.
    EXPECT_EQ(dm.pedp->state(), DataSetState::Browse) << c.what;
  }

  // Yes: the request goes into edit as a correction, and the navigator's own Edit is skipped.
  for (const char* state : {"T", "C", "D"}) {
    personalIn(state)();
    // For T, C and D, the rule itself opens the edit and sets C_EST to "D". It returns Done so
    // that the navigator does not edit again. The cancel returns it to browsing before the next
    // state.
    EXPECT_EQ(personalRequestAction(dm, Edit), NavigatorVerdict::Done) << state;
    EXPECT_EQ(dm.pedp->state(), DataSetState::Edit);
    EXPECT_EQ((*dm.pedp)["C_EST"].asString(), "D");
    dm.pedp->cancel();
  }

  // Each navigator sets PostPermitted its own way. bodyAction allows a post only for its own Post.
  // A following officialRequestAction flips the flag: Post sets it and Next clears it, so it ends
  // true exactly when the body action was not Post.
  for (const NavigatorAction action : {First, Insert, Edit, Cancel, Refresh, Post}) {
    bodyAction(dm, action);
    EXPECT_EQ(dm.PostPermitted, action == Post);
    officialRequestAction(dm, action == Post ? Next : Post);
    EXPECT_EQ(dm.PostPermitted, action != Post);
  }
}

// Twenty 10-digit codes must all be uppercase hexadecimal and all distinct, and a 31-digit request
// must come back at its full length.
TEST(SecurityCode, TenHexadecimalDigitsOfAFreshGuid) {
  const QRegularExpression hex("^[0-9A-F]{10}$");
  QStringList codes;
  for (int i = 0; i < 20; ++i) {
    codes << generar_codigo(10);
    EXPECT_TRUE(hex.match(codes.back()).hasMatch()) << codes.back().toStdString();
  }
  codes.removeDuplicates();
  EXPECT_EQ(codes.size(), 20);
  EXPECT_EQ(generar_codigo(31).size(), 31);
}

}  // namespace
}  // namespace orq::requests
