// The proxy cipher against an independent RC4/SHA-1 computation, and the adapter walk.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>

#include "base/EncryptIt.h"
#include "base/NetworkInfo.h"

namespace orq {
namespace {

// RC4 keyed with the SHA-1 of the user name, as Base64, computed by a separate program
// (Python's hashlib and a plain RC4), so that both the key and the stream are checked.
QString independentCipher(const QByteArray& password, const QByteArray& user) {
  static const char* script = R"(
import base64, hashlib, sys
key, data = hashlib.sha1(bytes.fromhex(sys.argv[1])).digest(), bytes.fromhex(sys.argv[2])
s, j = list(range(256)), 0
for i in range(256):
    j = (j + s[i] + key[i % len(key)]) % 256
    s[i], s[j] = s[j], s[i]
i = j = 0
out = bytearray()
for c in data:
    i = (i + 1) % 256
    j = (j + s[i]) % 256
    s[i], s[j] = s[j], s[i]
    out.append(c ^ s[(s[i] + s[j]) % 256])
print(base64.b64encode(bytes(out)).decode())
)";
  QProcess python;
  python.start("python3", {"-c", script, QString::fromLatin1(user.toHex()), QString::fromLatin1(password.toHex())});
  python.waitForFinished();
  return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
}

TEST(ProxyCipher, MatchesAnIndependentComputationAndReadsBackOnlyUnderTheSameUser) {
  const struct {
    QString password, user;
  } cases[] = {{"secreto1", "operador"}, {"x", "a"}, {"clave2024abc", "usuario.largo.de.proxy.30chars"}, {"ñandú", "Peña"}};
  for (const auto& c : cases) {
    const QString stored = EncryptProxy(c.password, c.user);
    const QByteArray passwordBytes = c.password == "ñandú" ? QByteArray("\xF1" "and\xFA") : c.password.toLatin1();
    const QByteArray userBytes = c.user == "Peña" ? QByteArray("Pe\xF1" "a") : c.user.toLatin1();
    EXPECT_EQ(stored, independentCipher(passwordBytes, userBytes)) << c.password.toStdString();
    EXPECT_EQ(DecryptProxy(stored, c.user), c.password);
    EXPECT_NE(DecryptProxy(stored, c.user + "x"), c.password);
  }
  EXPECT_EQ(EncryptProxy("", "operador"), "");
  EXPECT_EQ(DecryptProxy("no es base64!", "operador"), "");
  EXPECT_EQ(EncryptProxy(QString::fromUtf8("€ ✓"), "operador"), "");  // ✓ has no Windows-1252 byte
}

TEST(NetworkInfo, OneEntryPerAdapterWithAnAddressLoopbackLeftOut) {
  const QList<NetworkAdapter> adapters = {
      {"00:00:00:00:00:00", {"127.0.0.1", "::1"}, true},
      {"0A:1B:2C:3D:4E:5F", {"fd00::7", "192.0.2.10", "192.0.2.11"}, false},
      {"0A:1B:2C:3D:4E:60", {}, false},
      {"0A:1B:2C:3D:4E:61", {"fd00::9"}, false},
  };
  const NetworkAdapters found = NetworkInfo(adapters, "puesto-07");
  EXPECT_EQ(found.macs, "0A:1B:2C:3D:4E:5F;0A:1B:2C:3D:4E:61");
  EXPECT_EQ(found.ips, "192.0.2.10;fd00::9");
  EXPECT_EQ(found.hosts, "puesto-07;puesto-07");
}

TEST(NetworkInfo, ThisMachineListsNoLoopbackAddress) {
  const NetworkAdapters found = NetworkInfo();
  EXPECT_FALSE(found.ips.split(';').contains("127.0.0.1"));
  EXPECT_EQ(found.macs.count(';'), found.ips.count(';'));
}

}  // namespace
}  // namespace orq
