// What the clerk reads when a typed text or a stored setting does not convert to the value it
// must be: a date, a whole number, a value of a field's kind.
#pragma once

#include <QString>

namespace orq {

inline QString NotAValidDate(const QString& text) { return "'" + text + "' no es una fecha válida"; }

inline QString NotAValidInteger(const QString& text) { return "'" + text + "' no es un valor entero válido"; }

inline QString NotAValidFieldValue(const QString& text, const QString& field) {
  return "'" + text + "' no es un valor válido para el campo '" + field + "'";
}

}  // namespace orq
