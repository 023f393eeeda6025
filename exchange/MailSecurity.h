// How a mail connection is secured, as the account window's "Seguridad" offers it for every
// mail server (POP3, SMTP, IMAP, submission): "Ninguna" (plain), "STARTTLS" (the plain port,
// switched to TLS before anything else; a server that does not offer it, or fails it, ends
// the connection before the login or the message), "TLS" (TLS from the first byte, on the
// protocol's TLS port). With TLS either way the server's certificate must pass the office's
// certificate policy (exchange/trust).
#pragma once

#include <QString>

namespace orq::exchange {

enum class MailSecurity { None, StartTls, Tls };

// "N", "STARTTLS", "TLS" in the settings; anything else, a missing setting too, reads as none.
MailSecurity MailSecurityFromSetting(const QString& value);
QString MailSecuritySetting(MailSecurity security);

// The protocol's usual port: `plain` without TLS from the first byte, `implicitTls` with it.
inline int UsualPort(MailSecurity security, int plain, int implicitTls) {
  return security == MailSecurity::Tls ? implicitTls : plain;
}

}  // namespace orq::exchange
