#include "exchange/AttachmentName.h"

#include <QRegularExpression>

#include "base/FolderFile.h"

namespace orq::exchange {

std::optional<QString> SafeAttachmentName(const QString& name) {
  static const QRegularExpression separators(R"([\\/:])");
  QString last = name.split(separators).last();
  QString clean;
  for (const QChar c : last)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control) clean += c;
  clean = clean.trimmed();
  while (clean.endsWith('.') || clean.endsWith(' ')) clean.chop(1);  // "x.dbf." is x.dbf on the office's disks
  if (clean.isEmpty() || clean == "." || clean == "..") return std::nullopt;
  static const QRegularExpression data(R"(\.(dbf|dbt|mdx|ndx|exe|dll|ini)$)",
                                       QRegularExpression::CaseInsensitiveOption);
  if (data.match(clean).hasMatch()) return std::nullopt;
  return clean;
}

bool IsAnswerFileName(const QString& name) {
  for (const char* answer : kAnswerFileNames)
    if (name.compare(answer, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsProgramFile(const std::filesystem::path& folder, const QString& name) {
  static const QRegularExpression own(
      R"(^((h|d|c|z)p?\d+\.\d+|.*\.(dbf|dbt|mdx|ndx|ini|exe|dll|com|bat|cmd|sh|so)|vadelo|tactora|orqdb|bmp2wsq|wsq2bmp|)"
      R"(fmodelo\.bemepe|amputado\.bmp|docu\.tif|huella\.tif|ficha\.tif|ficha\.bmp|logp\.txt|vadelolog\.log|cuerpo\.html)$)",
      QRegularExpression::CaseInsensitiveOption);
  if (own.match(name).hasMatch()) return true;
  // A program here has no extension; a name with one is judged by it alone (on a shared drive
  // every file may carry the executable bits).
  if (name.contains('.')) return false;
  std::error_code failed;
  const std::filesystem::path existing = folderFile(folder, name.toStdString());
  const auto permissions = std::filesystem::status(existing, failed).permissions();
  return !failed && std::filesystem::is_regular_file(existing, failed) &&
         (permissions & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                         std::filesystem::perms::others_exec)) != std::filesystem::perms::none;
}

}  // namespace orq::exchange
