// Field values in memory (QVariant of QString, int, double, QDate, bool or QByteArray) and
// their conversions: to a field's kind, to display text, to and from the dBase engine's
// values, and the comparison that look-ups and Locate use.
#pragma once

#include <QString>
#include <QVariant>

#include "store/DataSet.h"
#include "store/dbf/Field.h"

namespace orq::store {

// The value as the field's kind holds it; an empty text becomes null. Throws DataSetError
// naming the field when the value cannot be converted.
QVariant convertTo(FieldKind kind, const QVariant& value, const QString& fieldName);
QString displayText(FieldKind kind, const QVariant& value);

// Equal values, numbers compared by value whatever their types ("5" matches 5.0); texts
// optionally ignoring case or matching a prefix.
bool valuesMatch(const QVariant& stored, const QVariant& wanted, bool caseInsensitive, bool partialKey);
// Order of two values of one field; nulls first.
int compareValues(const QVariant& a, const QVariant& b);

FieldKind kindOf(const dbf::FieldDef& field);
QVariant fromDbf(const dbf::FieldDef& field, const dbf::Value& value);
dbf::Value toDbf(const dbf::FieldDef& field, const QVariant& value);

}  // namespace orq::store
