// RC4 and SHA-1 come from libgcrypt; the texts travel in Windows-1252 as the settings table
// stores them.
#include "base/EncryptIt.h"

#include <gcrypt.h>

#include <array>
#include <optional>
#include <string>

#include "base/Base64.h"
#include "base/Cp1252.h"

namespace orq {
namespace {

bool libraryReady() {
  static const bool ready = [] {
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

// RC4 is its own inverse: the same call enciphers and deciphers.
std::optional<std::string> rc4(const std::string& bytes, const QString& user) {
  const auto key = utf8ToCp1252(user.toStdString());
  if (!key || !libraryReady()) return std::nullopt;
  std::array<unsigned char, 20> digest{};
  gcry_md_hash_buffer(GCRY_MD_SHA1, digest.data(), key->data(), key->size());
  gcry_cipher_hd_t cipher = nullptr;
  if (gcry_cipher_open(&cipher, GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 0)) return std::nullopt;
  std::string out(bytes.size(), '\0');
  const bool ok = !gcry_cipher_setkey(cipher, digest.data(), digest.size()) &&
                  !gcry_cipher_encrypt(cipher, out.data(), out.size(), bytes.data(), bytes.size());
  gcry_cipher_close(cipher);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

QString EncryptProxy(const QString& password, const QString& user) {
  const auto plain = utf8ToCp1252(password.toStdString());
  if (!plain) return {};
  const auto cipherText = rc4(*plain, user);
  return cipherText ? QString::fromStdString(base64Encode(*cipherText)) : QString();
}

QString DecryptProxy(const QString& text, const QString& user) {
  const auto cipherText = base64Decode(text.trimmed().toStdString());
  if (!cipherText) return {};
  const auto plain = rc4(*cipherText, user);
  return plain ? QString::fromStdString(cp1252ToUtf8(*plain)) : QString();
}

}  // namespace orq
