// Conversions of one column's value: between the bytes of a DBF record and memory, and
// between memory and the text form the table tool reads and prints (dates dd/MM/yyyy,
// logicals True/False, numbers in shortest decimal form, memo bytes as "base64:...",
// null as empty).
#pragma once

#include <string>
#include <string_view>

#include "store/dbf/Field.h"

namespace orq::dbf {

// Reads a non-memo field's bytes. Throws std::invalid_argument when they hold no valid
// value (letters in a number, an impossible date).
Value decodeField(const FieldDef& field, std::string_view raw);

// Writes a non-memo value into exactly field.length bytes. Throws std::invalid_argument
// when the value does not fit (a number wider than the column, text longer than it, a
// character outside Windows-1252, a value of the wrong kind).
std::string encodeField(const FieldDef& field, const Value& value);

std::string formatValue(const FieldDef& field, const Value& value);
// Throws std::invalid_argument with a message naming the field when the text is not a
// valid value for it.
Value parseValue(const FieldDef& field, std::string_view text);

// Shortest fixed-point text that reads back as the same double ("12.5", "-3", "0.1").
std::string shortestDecimal(double value);

}  // namespace orq::dbf
