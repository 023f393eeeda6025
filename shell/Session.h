// The identity of the clerk at the keyboard for the whole run: the login name as typed and
// the password expected of him in clear. Both stay empty without a login.
#pragma once

#include <QString>

namespace orq::shell {

struct UserSession {
  QString CurrentLogin;
  QString CurrentPassword;
};

}  // namespace orq::shell
