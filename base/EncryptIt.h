// The proxy password cipher: RC4 keyed with the SHA-1 digest of the proxy user name, the
// cipher text kept as Base64 in the settings table. The key is the user name, so a stored
// password reads back only under the same user.
#pragma once

#include <QString>

namespace orq {

// Both return an empty text when anything fails (a text that is not Base64, a password with
// characters outside Windows-1252, the crypto library refusing).
QString EncryptProxy(const QString& password, const QString& user);
QString DecryptProxy(const QString& text, const QString& user);

}  // namespace orq
