// Users and passwords: the scrambler, the login dialog's flows, the password change's checks
// in their order, and the administration window.
#include <QRandomGenerator>
#include <QTest>

#include "base/Cp1252.h"
#include "shell/LibCambiaClave.h"
#include "shell/LibPedirClave.h"
#include "shell/Scramble.h"
#include "tests/shell/ShellFixture.h"

namespace orq::shell::test {
namespace {

TEST(Scramble, UnscrambleGivesEveryTextBackUnderEveryKey) {
  QRandomGenerator random(20261212);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random.bounded(0, 11), '\0');
    for (char& b : bytes) b = char(random.bounded(0, 256));
    const QString text = QString::fromStdString(cp1252ToUtf8(bytes));
    const auto key = std::uint16_t(random.bounded(0, 65536));
    const QString scrambled = Scramble(text, key);
    EXPECT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(Unscramble(scrambled, key), text) << round;
  }
  EXPECT_NE(Scramble("clave7"), "clave7");
  EXPECT_NE(Scramble("clave7", 1), Scramble("clave7", 2));
}

class UsersTest : public ShellTest {
 protected:
  void addUser(const QString& login, const std::optional<QString>& password) {
    dm->usu->insert();
    (*dm->usu)["C_LOGIN"].setValue(login);
    (*dm->usu)["X_USU"].setValue("USUARIO DE PRUEBA");
    if (password) (*dm->usu)["C_CLAVE"].setValue(Scramble(*password));
    dm->usu->post();
  }

  // Types into a fresh login dialog as a clerk would; true when the dialog accepted.
  struct Attempt {
    QString login, password;
  };
  bool login(const std::vector<Attempt>& attempts) {
    TPedirClave dialog(*dm->usu, session, install.prompter);
    dialog.SetSystemName("ORQ Regional");
    dialog.show();
    for (const Attempt& a : attempts) {
      dialog.LoginBox().clear();
      dialog.PasswordBox().clear();
      QTest::keyClicks(&dialog.LoginBox(), a.login);
      QTest::keyClicks(&dialog.PasswordBox(), a.password);
      dialog.Aceptar();
      if (!dialog.isVisible()) break;
    }
    orq::test::saveScreenshot(dialog, "acceso.png");
    return dialog.result() == QDialog::Accepted && !dialog.isVisible();
  }
};

TEST_F(UsersTest, LoginFlows) {
  addUser("nuevo", std::nullopt);
  addUser("ramiro", "clave7");
  addUser("Mayus", std::nullopt);
  const std::string advice = "Consejo: Para mayor seguridad, conviene que cambie su contraseña";
  const std::string wrong = "Advertencia: Usuario y/o contraseña incorrecta";
  struct Case {
    std::vector<Attempt> attempts;
    bool accepted;
    std::vector<std::string> shown;
  } cases[] = {
      {{{"nuevo", "nuevo"}}, true, {advice}},
      {{{"ramiro", "clave7"}}, true, {}},
      {{{"RAMIRO", "CLAVE7"}}, true, {}},  // both boxes turn what is typed to lower case
      {{{"ramiro", "otra"}, {"ramiro", "clave7"}}, true, {wrong}},
      {{{"Mayus", "mayus"}, {"mayus", "Mayus"}}, false, {wrong, wrong}},
      {{{"ramiro", "a"}, {"ramiro", "b"}, {"ramiro", "c"}, {"ramiro", "clave7"}},
       false,
       {wrong, wrong, "Advertencia: Intento de ingreso no autorizado"}},
      {{{"nadie", "nadie"}}, false, {wrong}},
  };
  for (const Case& c : cases) {
    session = {};
    shown().clear();
    EXPECT_EQ(login(c.attempts), c.accepted) << c.attempts[0].login.toStdString();
    EXPECT_EQ(shown(), c.shown) << c.attempts[0].login.toStdString();
  }
}

TEST_F(UsersTest, PasswordChangeChecksInOrderAndTheNewPasswordCountsAtOnce) {
  addUser("ramiro", "clave7");
  ASSERT_TRUE(login({{"ramiro", "clave7"}}));
  dm->usu->first();  // the current row belongs to somebody else
  struct Case {
    QString current, fresh, confirm;
    std::string shown;
  } cases[] = {
      {"clave8", "nueva1", "nueva1", "Error: La contraseña actual es incorrecta"},
      {"clave7", "clave7", "clave7", "Error: La contraseña actual y la nueva son iguales"},
      {"clave7", "", "", "Error: La contraseña no puede ser vacía"},
      {"clave7", "nueva1", "nueva2", "Error: Las nuevas contraseñas no coinciden"},
      {"clave7", "nueva1", "nueva1", "Información: Se cambió la contraseña exitosamente"},
      {"clave7", "nueva2", "nueva2", "Error: La contraseña actual es incorrecta"},
      {"nueva1", "nueva2", "nueva2", "Información: Se cambió la contraseña exitosamente"},
  };
  for (const Case& c : cases) {
    TCambClave dialog(*dm->usu, session, install.prompter);
    dialog.show();
    dialog.CurrentBox().setText(c.current);
    dialog.NewBox().setText(c.fresh);
    dialog.ConfirmBox().setText(c.confirm);
    shown().clear();
    dialog.Cambiar();
    EXPECT_EQ(shown(), std::vector<std::string>{c.shown}) << c.fresh.toStdString();
    EXPECT_EQ(dialog.isVisible(), !dialog.Changed());
  }
  EXPECT_EQ(session.CurrentPassword, "nueva2");
  EXPECT_TRUE(login({{"ramiro", "nueva2"}}));
}

// The table keeps no trailing blank or NUL of a character column: a password whose scrambled
// form ends in one would be stored as the scrambled form of the password one letter shorter.
TEST_F(UsersTest, OnlyTheExactPasswordPassesAndOneTheTableWouldCutIsRefused) {
  for (const QChar ending : {QChar(' '), QChar(0)}) {
    QString cut;
    for (int n = 0; cut.isEmpty(); ++n)
      if (const QString candidate = "p" + QString::number(n); Scramble(candidate).endsWith(ending)) cut = candidate;
    const QString shorter = cut.chopped(1);
    ASSERT_FALSE(ReadsBackWhole(Scramble(cut)));
    dm->usu->refresh();
    if (dm->usu->locate({"C_LOGIN"}, {"ramiro"})) dm->usu->remove();
    addUser("ramiro", shorter);
    session = {};
    shown().clear();
    EXPECT_FALSE(login({{"ramiro", cut}})) << cut.toStdString();
    EXPECT_EQ(shown(), std::vector<std::string>{"Advertencia: Usuario y/o contraseña incorrecta"});
    ASSERT_TRUE(login({{"ramiro", shorter}})) << shorter.toStdString();

    TCambClave dialog(*dm->usu, session, install.prompter);
    dialog.show();
    dialog.CurrentBox().setText(shorter);
    dialog.NewBox().setText(cut);
    dialog.ConfirmBox().setText(cut);
    shown().clear();
    dialog.Cambiar();
    EXPECT_FALSE(dialog.Changed());
    EXPECT_EQ(shown(), std::vector<std::string>{"Error: Esa contraseña no se puede guardar; por favor elija otra"});
    session = {};
    EXPECT_TRUE(login({{"ramiro", shorter}}));
  }
}

TEST_F(UsersTest, AdministrationAddsUsersWithoutPasswordAndClearsPasswords) {
  addUser("ramiro", "clave7");
  TFAdminUsu& admin = *windows.AdminUsu;
  admin.show();
  EXPECT_EQ(admin.Navigator().button(widgets::NavigatorButton::Refresh)->toolTip(), "Refrescar");
  admin.Navigator().click(widgets::NavigatorButton::Insert);
  EXPECT_EQ(admin.Grid().model()->rowCount(), dm->usu->recordCount() + 1);
  admin.Grid().model()->setData(admin.Grid().model()->index(dm->usu->recordCount(), 0), "lucia");
  admin.Grid().model()->setData(admin.Grid().model()->index(dm->usu->recordCount(), 1), "LUCIA PEREYRA");
  admin.Navigator().click(widgets::NavigatorButton::Post);
  EXPECT_TRUE(admin.Navigator().button(widgets::NavigatorButton::First)->isEnabled());
  EXPECT_FALSE(admin.Navigator().button(widgets::NavigatorButton::Post)->isEnabled());
  orq::test::saveScreenshot(admin, "usuarios.png");
  ASSERT_TRUE(dm->usu->locate({"C_LOGIN"}, {"lucia"}));
  EXPECT_TRUE((*dm->usu)["C_CLAVE"].isNull());
  EXPECT_EQ(admin.Grid().model()->data(admin.Grid().model()->index(dm->usu->recNo() - 1, 1), Qt::DisplayRole),
            "LUCIA PEREYRA");

  ASSERT_TRUE(dm->usu->locate({"C_LOGIN"}, {"ramiro"}));
  install.prompter.answers = {PromptAnswer::No};
  admin.LimpiarClave();
  EXPECT_FALSE((*dm->usu)["C_CLAVE"].isNull());
  admin.LimpiarClave();
  EXPECT_TRUE((*dm->usu)["C_CLAVE"].isNull());
  EXPECT_EQ(shown().back(), "Confirmar: ¿Está seguro que desea limpiar\rla contraseña de este usuario?");
  shown().clear();
  EXPECT_TRUE(login({{"ramiro", "ramiro"}}));
  EXPECT_TRUE(login({{"lucia", "lucia"}}));
  admin.close();
}

}  // namespace
}  // namespace orq::shell::test
