// Plain edits of the look-up windows (not bound to a field) with the typing rules of the
// bound ones.
#pragma once

#include <QLineEdit>

namespace orq::requests {

// Typed letters become capitals; at most `maxLength` characters.
QLineEdit* capitalsEdit(int maxLength);
// Only the digits 0 to 9; at most `maxLength` characters (0: no limit).
QLineEdit* digitsEdit(int maxLength = 0);

}  // namespace orq::requests
