#include "exchange/AttachmentName.h"

#include <QRegularExpression>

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

}  // namespace orq::exchange
