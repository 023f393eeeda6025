#include "exchange/DesktopMailAccount.h"

#include "exchange/trust/ServerTrust.h"

namespace orq::exchange {
namespace {

int portOr(const QString& text, int otherwise) {
  bool isNumber = false;
  const int port = text.trimmed().toInt(&isNumber);
  return isNumber && port > 0 && port <= 65535 ? port : otherwise;
}

}  // namespace

DesktopMailAccount DesktopMailAccount::Load(store::Tdm& dm) {
  DesktopMailAccount account;
  account.imapHost = dm.GetAmb("imapName").trimmed();
  account.imapSecurity = MailSecurityFromSetting(dm.GetAmb("imapSegur"));
  account.imapPort = portOr(dm.GetAmb("imapPort"), UsualPort(account.imapSecurity, 143, 993));
  account.login = dm.GetAmb("imapUser").trimmed();
  account.password = store::Tdm::Complement(dm.GetAmb("imapPwdE"));
  account.inboxFolder = dm.GetAmb("imapEntrada").trimmed();
  account.sentFolder = dm.GetAmb("imapEnviados").trimmed();
  account.trashFolder = dm.GetAmb("imapPapelera").trimmed();
  account.caFile = dm.GetAmb(trust::kOfficeCaSetting).trimmed();
  account.submissionHost = dm.GetAmb("smtpSubName").trimmed();
  account.submissionSecurity = MailSecurityFromSetting(dm.GetAmb("smtpSubSegur"));
  account.submissionPort = portOr(dm.GetAmb("smtpSubPort"), UsualPort(account.submissionSecurity, 587, 465));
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
      {trust::kOfficeCaSetting, caFile},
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
