// The status pages and the web services through a real HTTP proxy with basic authentication (Debian's tinyproxy,
// started on a loopback port with its own configuration and stopped with the test): the
// stored proxy settings let the pages through with the right password and show the failure
// with a wrong one, over HTTP and over HTTPS (CONNECT, the server's certificate verified by
// the office's policy); a proxy user without a password is sent to the configuration.
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "base/EncryptIt.h"
#include "exchange/web/CentralServices.h"
#include "tests/central/CentralFixture.h"
#include "tests/exchange/TlsPeers.h"

namespace orq::central {
namespace {

class Tinyproxy {
 public:
  Tinyproxy(const std::filesystem::path& folder, const QString& user, const QString& password) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    port = probe.serverPort();
    probe.close();
    const auto config = folder / "tinyproxy.conf";
    test::writeFile(config, QString("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\nAllow 127.0.0.1\n"
                                    "BasicAuth %2 %3\nLogLevel Error\n")
                                .arg(port)
                                .arg(user, password)
                                .toStdString());
    process_.start("tinyproxy", {"-d", "-c", QString::fromStdString(config.string())});
    if (!process_.waitForStarted(5000)) throw std::runtime_error("tinyproxy did not start");
    for (int tries = 0; tries < 50; ++tries) {  // until it listens
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, port);
      if (socket.waitForConnected(100)) return;
      QThread::msleep(100);
    }
    throw std::runtime_error("tinyproxy does not listen");
  }
  ~Tinyproxy() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  quint16 port = 0;

 private:
  QProcess process_;
};

class ProxyTest : public CentralFixture {
 protected:
  void useProxy(const QString& user, const QString& password) {
    dm.SetAmb("http_proxy", "127.0.0.1");
    dm.SetAmb("http_port", proxy ? QString::number(proxy->port) : "3128");
    dm.SetAmb("proxy_user", user);
    dm.SetAmb("proxy_pass", password.isEmpty() ? QString() : EncryptProxy(password, user));
  }
  // The proxy, its user and password stored and applied; the simulator knows one official
  // request's state.
  void proxyWithOneState() {
    proxy = std::make_unique<Tinyproxy>(install.folder.path(), "oficina12", "Clave.Proxy");
    sim->setWebData({{"official_states", QJsonArray{"1520;T|815"}}});
    dm.SetAmb("c_regp", "0");
    useProxy("oficina12", "Clave.Proxy");
    EXPECT_TRUE(status->ApplyProxy());
  }
  QString slipDate() {
    return exchange::web::BoletaSoap(slips->site()).GetFechaByBoleta("B2000012345");  // the settings as they are now
  }
  std::unique_ptr<Tinyproxy> proxy;
};

TEST_F(ProxyTest, ThePagesComeThroughTheProxyOnlyWithItsPassword) {
  startCentral();
  proxyWithOneState();
  status->EstadoViaWeb();
  EXPECT_FALSE(listing.contains("Error")) << listing.toStdString();
  EXPECT_TRUE(listed(Columns({"1520", "EN TRAMITE", "U815"}, {10, 30, 10}))) << listing.toStdString();
  const QJsonObject page = sim->webRequests().back();
  EXPECT_TRUE(page["via"].toString().contains("tinyproxy")) << "the page did not pass the proxy";
  EXPECT_EQ(page["user_agent"].toString(), "Mozilla/3.0 (compatible)");
  EXPECT_EQ(page["accept"].toString(), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
  // The web services take the same road.
  EXPECT_EQ(slipDate(), "25/11/2008 10:32:15");
  EXPECT_TRUE(sim->webRequests().back()["via"].toString().contains("tinyproxy")) << "the service did not pass the proxy";

  useProxy("oficina12", "equivocada");
  EXPECT_TRUE(status->ApplyProxy());
  const size_t before = sim->webRequests().size();
  status->EstadoViaWeb();
  EXPECT_TRUE(listed("Error al obtener el estado de los pedidos oficiales vía Web: ")) << listing.toStdString();
  EXPECT_TRUE(listing.contains("Mensaje: No hay respuesta en la dirección especificada:\rEl servidor respondió HTTP 40"));
  EXPECT_EQ(statusBar.last(), "Error al obtener el estado de los pedidos oficiales vía Web...");
  EXPECT_THROW(slipDate(), exchange::web::WebError);
  EXPECT_EQ(sim->webRequests().size(), before);
}

TEST_F(ProxyTest, HttpsPagesGoThroughTheProxyWithConnectAndTheOfficeCa) {
  const auto& certificates = test::TestCertificates::Get();
  simulatorTls = test::CentralSim::Tls{certificates.chain("valid"), certificates.key()};
  startCentral();
  dm.SetAmb("imapCA", QString::fromStdString(certificates.ca().string()));
  ASSERT_TRUE(sim->webBase().startsWith("https://"));
  proxyWithOneState();
  status->EstadoViaWeb();
  EXPECT_TRUE(listed(Columns({"1520", "EN TRAMITE", "U815"}, {10, 30, 10}))) << listing.toStdString();
  // Only the proxy knows the way: with a wrong password the page does not come.
  useProxy("oficina12", "equivocada");
  EXPECT_TRUE(status->ApplyProxy());
  const size_t before = sim->webRequests().size();
  status->EstadoViaWeb();
  EXPECT_TRUE(listing.contains("Mensaje: No hay respuesta en la dirección especificada:")) << listing.toStdString();
  EXPECT_EQ(sim->webRequests().size(), before);
}

TEST_F(ProxyTest, AProxyUserWithoutPasswordIsSentToTheConfiguration) {
  startCentral();
  useProxy("oficina12", "");
  EXPECT_FALSE(status->ApplyProxy());
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Por favor vuelva a poner el usuario y contraseña del "
                                              "proxy.\n\rPara esto vaya a Utilidades | Configuración | Proxy"});
}

}  // namespace
}  // namespace orq::central
