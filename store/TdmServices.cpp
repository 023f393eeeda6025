// The data module's shared services: numbering, name rules, post permission, settings,
// packing, per-request file names, the operations log and two text utilities.
#include <QFile>
#include <QThread>
#include <chrono>

#include "base/BusyCursor.h"
#include "base/Cp1252.h"
#include "base/FolderFile.h"
#include "store/UdmReg.h"
#include "store/dbf/DbfError.h"

namespace orq::store {
namespace {

// How long the log writer waits for a log file another program holds.
constexpr auto kLogPatience = std::chrono::seconds(2);

}  // namespace

int Tdm::NextNumber(const QString& dataSetName) {
  BusyCursor busy;
  int number = 0;
  {
    // Waits a moment for another program's draw; an error propagates to the post.
    auto sec = dbf::Table::openWaiting(folderFile(folder_, kSequenceTable), dbf::OpenMode::Exclusive);
    const auto found = sec->seek("C_SEC", dataSetName.toStdString());
    if (!found.empty()) {
      dbf::Record record = sec->read(found.front());
      const size_t column = sec->requireField("N_SEC");
      const double* last = std::get_if<double>(&record.values[column]);
      number = int(last ? *last : 0) + 1;
      record.values[column] = double(number);
      sec->update(found.front(), record.values);
    }
  }
  if (number == 0)
    prompter_.message("No se puedo obtener el número de secuencia del objeto \"" + dataSetName + "\"");
  return number;
}

bool Tdm::AssignNumber(DataSet& table, const QString& fieldName) {
  DataField& field = table.fieldByName(fieldName);
  if (field.readOnly) return false;
  const int number = NextNumber(table.name());
  if (number == 0) return false;
  field.setValue(number);
  return true;
}

bool Tdm::campo_requerido(const QVariant& value, const QString& label) {
  if (!value.isNull() && !value.toString().isEmpty()) return false;
  prompter_.warn("Debe completar el campo \"" + label + "\"");
  return true;
}

bool Tdm::validar_letras(const QVariant& value) {
  if (value.isNull()) return true;
  const QString text = value.toString();
  for (const QChar c : text) {
    if (c == ' ' || c == '\'' || c == QChar(0x00D1) || (c >= 'A' && c <= 'Z')) continue;
    prompter_.message(text + " contiene caracteres que no son válidos\rSólo se acepta A .. Z y el apostrofe");
    return false;
  }
  return true;
}

bool Tdm::PostAllowed() {
  const bool permitted = PostPermitted;
  PostPermitted = false;
  if (!permitted)
    prompter_.warn(
        "Se han modificado los datos de este registro.\rPresione en el navegador el tilde para grabar\ro la equis para "
        "cancelar.");
  return permitted;
}

QVariant Tdm::normalizar_nombre(const QVariant& value) {
  if (value.isNull()) return value;
  QString text = value.toString().trimmed();
  while (text.contains("  ")) text.replace("  ", " ");
  return text;
}

QString Tdm::GetAmb(const QString& key) {
  if (!amb->active()) return {};
  return amb->lookup("C_AMB", key, "X_AMB").toString();
}

QString Tdm::GetAmbDef(const QString& key, const QString& defaultValue) {
  const QString value = GetAmb(key);
  return value.isEmpty() ? defaultValue : value;
}

bool Tdm::SetAmb(const QString& key, const QString& value) {
  try {
    if (amb->findKey({key})) amb->edit();
    else amb->insert();
    amb->fieldByName("C_AMB").setValue(key);
    amb->fieldByName("X_AMB").setValue(value);
    amb->post();
    return true;
  } catch (const std::exception&) {
    amb->cancel();
    return false;
  }
}

void Tdm::PackTable(DbfDataSet& table, bool regenerateIndexes) {
  // The data set is left closed and shared; the file is packed through the engine alone
  // (opening the data set exclusively would first read every record to list its rows).
  table.close();
  table.setExclusive(false);
  try {
    // A table with nothing to remove is not taken from the other workstations that have it
    // open: its index is regenerated under the shared lock, as any change is.
    {
      const auto shared = dbf::Table::openWaiting(table.path(), dbf::OpenMode::Shared);
      if (!shared->hasDeletedRecords()) {
        if (regenerateIndexes) shared->reindex();
        return;
      }
    }
    dbf::Table::openWaiting(table.path(), dbf::OpenMode::Exclusive)->pack();
  } catch (const dbf::DbfError& e) {
    throw DataSetError(e.what());
  }
}

QString Tdm::RequestFileName(const QString& prefix) const {
  const DbfDataSet& requests = prefix.endsWith('p', Qt::CaseInsensitive) ? *pedp : *ped;
  const DataField* number = requests.findField("C_PED");
  const DataField* office = requests.findField("C_REG");
  if (!number || !office || number->isNull() || office->isNull()) return {};
  return prefix + QString::number(number->asInteger()) + "." + QString::number(office->asInteger());
}

void Tdm::WriteLog(const QString& line) {
  QFile log(QString::fromStdString(folderFile(folder_, "VadeloLog.log").string()));
  const auto deadline = std::chrono::steady_clock::now() + kLogPatience;
  // A log held by another program is retried for a while; the line is dropped rather than
  // keep the clerk waiting.
  while (!log.open(QIODevice::Append)) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    QThread::msleep(20);
  }
  const auto bytes = utf8ToCp1252((line + "\r\n").toStdString());
  log.write(bytes ? QByteArray::fromStdString(*bytes) : (line + "\r\n").toLatin1());
}

QString Tdm::Complement(const QString& text) {
  std::string bytes = utf8ToCp1252(text.toStdString()).value_or(text.toLatin1().toStdString());
  for (char& b : bytes) b = static_cast<char>(255 - static_cast<unsigned char>(b));
  return QString::fromStdString(cp1252ToUtf8(bytes));
}

QString Tdm::ReplaceText(const QString& source, const QString& pattern, const QString& replacement, int flags) {
  const bool all = flags & 1;
  const Qt::CaseSensitivity sensitivity = (flags & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (source.isEmpty() || pattern.isEmpty()) return source;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = source.indexOf(pattern, from, sensitivity);
    if (at < 0) break;
    result += source.mid(from, at - from) + replacement;
    from = at + pattern.size();
    if (!all) break;
  }
  return result + source.mid(from);
}

}  // namespace orq::store
