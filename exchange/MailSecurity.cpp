#include "exchange/MailSecurity.h"

namespace orq::exchange {

MailSecurity MailSecurityFromSetting(const QString& value) {
  const QString word = value.trimmed().toUpper();
  if (word == "STARTTLS") return MailSecurity::StartTls;
  if (word == "TLS") return MailSecurity::Tls;
  return MailSecurity::None;
}

QString MailSecuritySetting(MailSecurity security) {
  switch (security) {
    case MailSecurity::StartTls: return "STARTTLS";
    case MailSecurity::Tls: return "TLS";
    case MailSecurity::None: break;
  }
  return "N";
}

}  // namespace orq::exchange
