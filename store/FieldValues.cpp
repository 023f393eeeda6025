// Conversions of field values.
#include "store/FieldValues.h"

#include <QByteArray>
#include <climits>
#include <cmath>

#include "base/ConversionMessages.h"
#include "base/Cp1252.h"
#include "store/dbf/FieldCodec.h"

namespace orq::store {
namespace {

// Only these integer and double type ids count; a text holding digits is not numeric here.
bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}

[[noreturn]] void refuse(const QString& field, const QVariant& value) {
  throw DataSetError(NotAValidFieldValue(value.toString(), field).toStdString());
}

}  // namespace

// Brings a value to a field's kind. Null and empty text become null for every kind. Integer and
// float texts are trimmed and parsed, so " 12 " gives 12 and "12.5" is refused for an integer.
QVariant convertTo(FieldKind kind, const QVariant& value, const QString& fieldName) {
  if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) return {};
  bool ok = true;
  switch (kind) {
    case FieldKind::String: return value.toString();
    case FieldKind::Integer: {
      const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
      // The range first: converting a double outside int's range is undefined.
      if (!ok || !(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) refuse(fieldName, value);
      return static_cast<int>(d);
    }
    case FieldKind::Float: {
      const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
      if (!ok) refuse(fieldName, value);
      return d;
    }
    case FieldKind::Date: {
      if (value.typeId() == QMetaType::QDate) return value;
      if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
      // Text dates must be day/month/four-digit year, the same form displayText writes.
      const QDate d = QDate::fromString(value.toString().trimmed(), "dd/MM/yyyy");
      if (!d.isValid()) refuse(fieldName, value);
      return d;
    }
    // Booleans and blobs take QVariant's own conversion and never refuse.
    case FieldKind::Boolean: return value.toBool();
    case FieldKind::Blob: return value.toByteArray();
  }
  // Reached only for a kind outside the enumeration.
  return value;
}

// Dates are shown in the form convertTo reads back; floats in the shortest decimal form; booleans
// as True or False.
QString displayText(FieldKind kind, const QVariant& value) {
  if (value.isNull()) return {};
  switch (kind) {
    case FieldKind::Date: return value.toDate().toString("dd/MM/yyyy");
    case FieldKind::Boolean: return value.toBool() ? "True" : "False";
    case FieldKind::Float: return QString::fromStdString(dbf::shortestDecimal(value.toDouble()));
    default: return value.toString();
  }
}

// Null matches only null. If either side is numeric both must convert, so a stored 12 matches the
// text "12" but not "abc". Case and partial-key options apply only to the text comparison, where
// partial means a prefix.
bool valuesMatch(const QVariant& stored, const QVariant& wanted, bool caseInsensitive, bool partialKey) {
  if (stored.isNull() || wanted.isNull()) return stored.isNull() && wanted.isNull();
  if (isNumeric(stored) || isNumeric(wanted)) {
    bool a = false, b = false;
    const double x = stored.toDouble(&a), y = wanted.toDouble(&b);
    return a && b && x == y;
  }
  if (stored.typeId() == QMetaType::QDate || wanted.typeId() == QMetaType::QDate)
    return stored.toDate() == wanted.toDate();
  if (stored.typeId() == QMetaType::Bool) return stored.toBool() == wanted.toBool();
  const QString s = stored.toString(), w = wanted.toString();
  const auto sensitivity = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  return partialKey ? s.startsWith(w, sensitivity) : s.compare(w, sensitivity) == 0;
}

int compareValues(const QVariant& a, const QVariant& b) {
  // Null sorts before any value: null against 5 gives 0 - 1 = -1; two nulls are equal.
  if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
  if (isNumeric(a) && isNumeric(b)) return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
  if (a.typeId() == QMetaType::QDate) return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
  // Texts order by their Windows-1252 bytes, as the index orders them.
  const auto x = utf8ToCp1252(a.toString().toStdString()).value_or(""), y = utf8ToCp1252(b.toString().toStdString()).value_or("");
  return x < y ? -1 : (x > y ? 1 : 0);
}

FieldKind kindOf(const dbf::FieldDef& field) {
  switch (field.type) {
    case dbf::FieldType::Character: case dbf::FieldType::Memo: return FieldKind::String;
    case dbf::FieldType::Numeric: case dbf::FieldType::Float:
      // A numeric field of up to 9 digits with no decimals always fits an int, so it is Integer;
      // wider or decimal fields are Float.
      return field.decimals == 0 && field.length <= 9 ? FieldKind::Integer : FieldKind::Float;
    case dbf::FieldType::Date: return FieldKind::Date;
    case dbf::FieldType::Logical: return FieldKind::Boolean;
    default: return FieldKind::Blob;
  }
}

// Empty character values read as null, matching convertTo's treatment of empty text. Numbers of
// Integer fields are truncated to int. Memo bytes are decoded from Windows-1252; other blobs stay
// raw bytes.
QVariant fromDbf(const dbf::FieldDef& field, const dbf::Value& value) {
  return std::visit(
      [&](const auto& v) -> QVariant {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return {};
        else if constexpr (std::is_same_v<T, std::string>) return v.empty() ? QVariant() : QVariant(QString::fromStdString(v));
        else if constexpr (std::is_same_v<T, double>) return kindOf(field) == FieldKind::Integer ? QVariant(int(v)) : QVariant(v);
        else if constexpr (std::is_same_v<T, dbf::Date>) return QDate(v.year, v.month, v.day);
        else if constexpr (std::is_same_v<T, bool>) return v;
        else {
          if (field.type == dbf::FieldType::Memo) return QString::fromStdString(cp1252ToUtf8(v.bytes));
          return QByteArray(v.bytes.data(), qsizetype(v.bytes.size()));
        }
      },
      value);
}

// Memo text must encode to Windows-1252 or the store is refused; character fields pass their text
// as UTF-8. Both numeric kinds are stored as doubles.
dbf::Value toDbf(const dbf::FieldDef& field, const QVariant& value) {
  if (value.isNull()) return std::monostate{};
  switch (kindOf(field)) {
    case FieldKind::String:
      if (field.type == dbf::FieldType::Memo) {
        const auto bytes = utf8ToCp1252(value.toString().toStdString());
        if (!bytes) throw DataSetError("field " + field.name + ": text holds a character outside Windows-1252");
        return dbf::Blob{*bytes};
      }
      return value.toString().toStdString();
    case FieldKind::Integer: case FieldKind::Float: return value.toDouble();
    case FieldKind::Date: {
      const QDate d = value.toDate();
      return dbf::Date{d.year(), d.month(), d.day()};
    }
    case FieldKind::Boolean: return value.toBool();
    case FieldKind::Blob: {
      const QByteArray b = value.toByteArray();
      return dbf::Blob{std::string(b.constData(), size_t(b.size()))};
    }
  }
  return std::monostate{};
}

}  // namespace orq::store
