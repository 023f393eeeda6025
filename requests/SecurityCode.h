// The security code of a personal request: `length` characters of a fresh GUID's
// hexadecimal digits, from an offset drawn at random.
#pragma once

#include <QString>

namespace orq::requests {

QString generar_codigo(int length);

}  // namespace orq::requests
