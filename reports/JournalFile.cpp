/*
 * Converts between the file's Windows-1252 bytes with CR LF breaks and Qt text with LF breaks;
 * each call opens the file JournalFileName names and closes it on return, so no state is held
 * between calls.
 */
#include "reports/JournalFile.h"

#include <QFile>

#include "base/Cp1252.h"
#include "base/FolderFile.h"

namespace orq::reports {

QString JournalFileName(const std::filesystem::path& folder) {
  return QString::fromStdString(folderFile(folder, "logp.txt").string());
}

QString ReadJournal(const std::filesystem::path& folder) {
  QFile journal(JournalFileName(folder));
  if (!journal.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromStdString(cp1252ToUtf8(journal.readAll().toStdString()));
  text.replace("\r\n", "\n");
  if (text.endsWith('\n')) text.chop(1);
  return text;
}

bool AppendJournalLine(const std::filesystem::path& folder, const QString& line) {
  QString text = line;
  // Order matters: CR LF and lone CR become LF first, then every LF becomes CR LF, so "a\r\nb\rc"
  // ends as "a\r\nb\r\nc" with no doubled CR.
  text.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
  text += "\r\n";
  // When utf8ToCp1252 gives no value, the text's Latin-1 bytes are written instead.
  const std::string bytes = utf8ToCp1252(text.toStdString()).value_or(text.toLatin1().toStdString());
  QFile journal(JournalFileName(folder));
  return journal.open(QIODevice::WriteOnly | QIODevice::Append) &&
         journal.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && journal.flush();
}

bool ClearJournal(const std::filesystem::path& folder) {
  QFile journal(JournalFileName(folder));
  return journal.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

}  // namespace orq::reports
