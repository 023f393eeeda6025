// The configuration window: what it loads, the proxy rules, the refusal of numbers a later
// start could not use (nothing stored then), and what accepting stores.
#include <QApplication>
#include <QFocusEvent>

#include "base/EncryptIt.h"
#include "tests/shell/ShellFixture.h"

namespace orq::shell::test {
namespace {

// Each test opens the configuration window over the shell fixture's demo installation and works it
// directly, with no modal runner needed.
class ConfigTest : public ShellTest {
 protected:
  TFConfig& config() { return *windows.Config; }
  // The stored bytes of amb.dbf are compared before and after, so a refused or rejected window is
  // proven to have written nothing at all.
  std::string ambBytes() { return install.snapshot().at("amb.dbf"); }
  // A focus-in is sent straight to the box, as when the clerk enters it; the window then empties
  // the password box.
  void enterProxyUserBox() {
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(&config().Box("proxy_user"), &focus);
  }
};

// The x_toregp address typed is expected under both x_toreg and x_toregp after accepting.
TEST_F(ConfigTest, AcceptStoresEveryKeyWithBothCentralAddressesEqual) {
  config().show();
  EXPECT_EQ(config().Box("c_reg").text(), "12");
  EXPECT_EQ(config().Box("x_reg").text(), "REGIONAL ALDORIA NORTE");
  EXPECT_TRUE(config().SlipCheck().isChecked());
  EXPECT_FALSE(config().Nominative().isVisible());
  config().Box("x_toregp").setText("oficina.central@orq-central.test");
  config().Box("frec_recep").setText("0");
  config().Box("proxy_user").setText("operador");
  config().PasswordBox().setText("px2024");
  config().Domic().setChecked(true);
  config().SlipCheck().setChecked(false);
  config().PaymentDateRequired().setChecked(false);
  int applied = 0;
  // The comma operator counts the call and then returns true, so the proxy is applied exactly once
  // on accept.
  config().ApplyProxy = [&] { return ++applied, true; };
  orq::test::saveScreenshot(config(), "configuracion.png");
  config().Aceptar();
  EXPECT_FALSE(config().isVisible());
  EXPECT_EQ(dm->GetAmb("x_toreg"), "oficina.central@orq-central.test");
  EXPECT_EQ(dm->GetAmb("x_toregp"), "oficina.central@orq-central.test");
  EXPECT_EQ(dm->GetAmb("frec_recep"), "0");
  // The password is stored encrypted under the proxy user; decrypting with the same user gives it
  // back.
  EXPECT_EQ(DecryptProxy(dm->GetAmb("proxy_pass"), "operador"), "px2024");
  EXPECT_EQ(dm->GetAmb("m_domic"), "S");
  EXPECT_EQ(dm->GetAmb("m_chkdatbol"), "N");
  EXPECT_EQ(dm->GetAmb("m_fecpago"), "N");
  EXPECT_TRUE(dm->DomicEnabled);
  EXPECT_FALSE(dm->CheckSlipData);
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(shown().empty());

  // Opening again reads the password back under the same user.
  config().show();
  EXPECT_EQ(config().PasswordBox().text(), "px2024");
  config().reject();
}

// Each case puts one bad value in one box, accepts, and expects one message naming that field,
// with the window still open.
TEST_F(ConfigTest, RefusalsStayInTheWindowAndStoreNothing) {
  struct Case {
    const char* key;
    QString value;
    std::string message;
  } cases[] = {
      {"proxy_user", "operador", "ORQ - Regional: Por favor introduzca la contraseña del proxy"},
      {"proxy_user", QString(31, 'u'), "ORQ - Regional: El usuario del proxy no puede tener más de 30 letras"},
      {"frec_recep", "cinco", "Frecuencia de recepción de mensajes (minutos):"},
      {"frec_recep", "", "Frecuencia de recepción de mensajes (minutos):"},
      {"frec_recep", "99999", "Frecuencia de recepción de mensajes (minutos):"},
      {"dur_guarda", "15 días", "Cantidad de días que se guardan las contestaciones:"},
      {"max_contes", "0", "Número máximo de contestaciones a procesar:"},
      {"dias_fpago", "abc", "Tiempo de aceptación de pago en días:"},
      {"http_port", "ocho mil", "Puerto"},
      {"c_reg", "12a", "Cód.Oficial:"},
      {"c_regp", "10000", "Cód.Privado:"},
      {"x_reg", QString::fromUtf8("REGIONAL ✓"), "Nombre:"},
  };
  const std::string before = ambBytes();
  for (const Case& c : cases) {
    config().show();
    config().Box(c.key).setText(c.value);
    // The proxy user is cleared for the other keys so that its password rule cannot answer first.
    // The over-long user gets a password, so the length rule is the one reported.
    if (c.key != std::string("proxy_user")) config().Box("proxy_user").clear();
    else if (c.value.size() > 30) config().PasswordBox().setText("px2024");
    shown().clear();
    config().Aceptar();
    ASSERT_EQ(shown().size(), 1u) << c.key;
    // The message is matched as a substring because it may carry more text around the field's
    // label.
    EXPECT_NE(shown()[0].find(c.message), std::string::npos) << shown()[0];
    EXPECT_TRUE(config().isVisible()) << c.key;
    config().reject();
  }
  EXPECT_EQ(ambBytes(), before);
}

TEST_F(ConfigTest, TouchingTheProxyUserAsksForThePasswordAgain) {
  dm->SetAmb("proxy_user", "operador");
  dm->SetAmb("proxy_pass", EncryptProxy("px2024", "operador"));
  config().show();
  EXPECT_EQ(config().PasswordBox().text(), "px2024");
  enterProxyUserBox();
  EXPECT_EQ(config().PasswordBox().text(), "");
  config().Box("proxy_user").setText("supervisor");
  config().Aceptar();
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Por favor introduzca la contraseña del proxy"});
  // After the refusal the password box is either empty or has its text selected for the clerk to
  // retype.
  EXPECT_TRUE(config().PasswordBox().hasSelectedText() || config().PasswordBox().text().isEmpty());
  config().PasswordBox().setText("nueva1");
  config().Aceptar();
  EXPECT_EQ(DecryptProxy(dm->GetAmb("proxy_pass"), "supervisor"), "nueva1");
  // The same stored value does not decrypt to the new password under the old user, so the key
  // follows the user.
  EXPECT_NE(DecryptProxy(dm->GetAmb("proxy_pass"), "operador"), "nueva1");
}

TEST_F(ConfigTest, AStoredPasswordThatCannotBeReadIsAskedFor) {
  dm->SetAmb("proxy_user", "operador");
  // An empty stored password cannot be read back, so showing the window asks for both user and
  // password again.
  dm->SetAmb("proxy_pass", "");
  config().show();
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Por favor vuelva a poner el usuario y contraseña del proxy."});
  const std::string before = ambBytes();
  config().Box("x_reg").setText("OTRA");
  // Rejecting after a change to x_reg still leaves amb.dbf byte for byte as it was.
  config().reject();
  EXPECT_EQ(ambBytes(), before);
}

}  // namespace
}  // namespace orq::shell::test
