// Values against the columns of their dBase file.
#include "requests/ColumnFit.h"

#include <stdexcept>

#include "base/Cp1252.h"
#include "store/FieldValues.h"
#include "store/dbf/FieldCodec.h"

namespace orq::requests {
namespace {

QString misfit(const dbf::FieldDef& column, const store::DataField& field) {
  const QVariant value = field.value();
  // A null value fits any column; whether a field is required is checked by the callers.
  if (value.isNull()) return {};
  const QString label = "\"" + field.displayLabel + "\"";
  switch (column.type) {
    case dbf::FieldType::Character:
    case dbf::FieldType::Memo: {
      // Length is counted in Windows-1252 bytes, one per character. "Peña" is 4 bytes here, where
      // UTF-8 would count 5.
      const auto bytes = utf8ToCp1252(value.toString().toStdString());
      if (!bytes) return "El campo " + label + " contiene caracteres que no se pueden guardar: " + value.toString();
      // Memo text has no length limit here; only its characters are checked.
      if (column.type == dbf::FieldType::Character && bytes->size() > column.length)
        return "El campo " + label + " admite hasta " + QString::number(column.length) +
               " caracteres: " + value.toString();
      return {};
    }
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
      try {
        // A number is measured by encoding it as the file would. invalid_argument from the encoder
        // means it does not fit, for example a value wider than its column.
        dbf::encodeField(column, store::toDbf(column, value));
        return {};
      } catch (const std::invalid_argument&) {
        return "El valor " + field.asString() + " no cabe en el campo " + label;
      }
    case dbf::FieldType::Date: {
      const int year = value.toDate().year();
      // With limits of 1800 and 2199, a year typed as 0001 or 9999 is refused.
      if (year >= kEarliestYear && year <= kLatestYear) return {};
      return "La fecha " + field.asString() + " del campo " + label + " no es válida";
    }
    default:
      return {};
  }
}

}  // namespace

QString columnMisfit(store::DbfDataSet& record) {
  const auto& columns = record.table().fields();
  // Record fields and table columns are matched by position. The first misfit in column order is
  // the one reported.
  for (size_t i = 0; i < columns.size(); ++i)
    if (QString message = misfit(columns[i], *record.fields()[i]); !message.isEmpty()) return message;
  return {};
}

}  // namespace orq::requests
