#include "exchange/DesktopMailAccount.h"

namespace orq::exchange {
namespace {

int portOr(const QString& text, int otherwise) {
  bool isNumber = false;
  const int port = text.trimmed().toInt(&isNumber);
  return isNumber && port > 0 && port <= 65535 ? port : otherwise;
}

}  // namespace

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

DesktopMailAccount DesktopMailAccount::Load(store::Tdm& dm) {
  DesktopMailAccount account;
  account.imapHost = dm.GetAmb("imapName").trimmed();
  account.imapSecurity = MailSecurityFromSetting(dm.GetAmb("imapSegur"));
  account.imapPort = portOr(dm.GetAmb("imapPort"), account.imapSecurity == MailSecurity::Tls ? 993 : 143);
  account.login = dm.GetAmb("imapUser").trimmed();
  account.password = store::Tdm::Complement(dm.GetAmb("imapPwdE"));
  account.inboxFolder = dm.GetAmb("imapEntrada").trimmed();
  account.sentFolder = dm.GetAmb("imapEnviados").trimmed();
  account.trashFolder = dm.GetAmb("imapPapelera").trimmed();
  account.caFile = dm.GetAmb("imapCA").trimmed();
  account.submissionHost = dm.GetAmb("smtpSubName").trimmed();
  account.submissionSecurity = MailSecurityFromSetting(dm.GetAmb("smtpSubSegur"));
  account.submissionPort = portOr(dm.GetAmb("smtpSubPort"), account.submissionSecurity == MailSecurity::Tls ? 465 : 587);
  account.address = dm.GetAmb("userEmail").trimmed();
  return account;
}

bool DesktopMailAccount::Save(store::Tdm& dm) const {
  const std::pair<const char*, QString> values[] = {
      {"imapName", imapHost},
      {"imapPort", QString::number(imapPort)},
      {"imapSegur", MailSecuritySetting(imapSecurity)},
      {"imapUser", login},
      {"imapPwdE", store::Tdm::Complement(password)},
      {"imapEntrada", inboxFolder},
      {"imapEnviados", sentFolder},
      {"imapPapelera", trashFolder},
      {"imapCA", caFile},
      {"smtpSubName", submissionHost},
      {"smtpSubPort", QString::number(submissionPort)},
      {"smtpSubSegur", MailSecuritySetting(submissionSecurity)},
      {"userEmail", address},
  };
  for (const auto& [key, value] : values) {
    if (!dm.SetAmb(key, value)) {
      dm.prompter().message("ERROR: Al guardar configuración de la cuenta de correo");
      return false;
    }
  }
  return true;
}

}  // namespace orq::exchange
