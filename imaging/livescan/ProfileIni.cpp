// Reading and writing Windows-style INI files line by line, keeping every line we do not
// change (comments, other sections) as it was.
#include "imaging/livescan/ProfileIni.h"

#include <QFile>
#include <QSaveFile>

#include "base/Cp1252.h"

namespace orq::imaging {

namespace {

bool isSectionHeader(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.startsWith('[') && trimmed.contains(']');
}

QString sectionName(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
}

// The key of a "Key=Value" line; empty for comments and lines without "=".
QString keyName(const QString& line) {
  if (line.trimmed().startsWith(';')) return {};
  const qsizetype equals = line.indexOf('=');
  return equals < 0 ? QString() : line.left(equals).trimmed();
}

}  // namespace

std::optional<ProfileIni> ProfileIni::read(const std::filesystem::path& file) {
  QFile in(QString::fromStdString(file.string()));
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = in.read(kLargestFile + 1);
  if (bytes.size() > kLargestFile || bytes.contains('\0')) return std::nullopt;
  ProfileIni ini;
  const QString text = QString::fromStdString(cp1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
  ini.lines_ = text.split('\n');
  for (QString& line : ini.lines_)
    if (line.endsWith('\r')) line.chop(1);
  if (!ini.lines_.isEmpty() && ini.lines_.last().isEmpty()) ini.lines_.removeLast();
  return ini;
}

int ProfileIni::sectionLine(const QString& section) const {
  for (int i = 0; i < lines_.size(); ++i)
    if (isSectionHeader(lines_[i]) && sectionName(lines_[i]).compare(section, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int ProfileIni::sectionEnd(int header) const {
  int end = header + 1;
  while (end < lines_.size() && !isSectionHeader(lines_[end])) ++end;
  return end;
}

int ProfileIni::keyLine(int header, const QString& key) const {
  const int end = sectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (keyName(lines_[i]).compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString ProfileIni::value(const QString& section, const QString& key) const {
  const int header = sectionLine(section);
  if (header < 0 || key.trimmed().isEmpty()) return {};
  const int line = keyLine(header, key);
  if (line < 0) return {};
  QString value = lines_[line].mid(lines_[line].indexOf('=') + 1).trimmed();
  // A value written in quotes is the text inside them.
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
  return value;
}

void ProfileIni::setValue(const QString& section, const QString& key, const QString& value) {
  // A line break inside the value would start a line of its own.
  QString oneLine = value;
  oneLine.replace('\r', ' ').replace('\n', ' ');
  const QString entry = key + "=" + oneLine;
  int header = sectionLine(section);
  if (header < 0) {
    lines_.append("[" + section + "]");
    lines_.append(entry);
    return;
  }
  const int line = keyLine(header, key);
  if (line >= 0) {
    lines_[line] = entry;
    return;
  }
  // After the section's last non-blank line, so a blank line before the next section stays.
  int at = sectionEnd(header);
  while (at > header + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
  lines_.insert(at, entry);
}

bool ProfileIni::write(const std::filesystem::path& file) const {
  const std::optional<std::string> text = utf8ToCp1252((lines_.join("\r\n") + "\r\n").toStdString());
  if (!text) return false;
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(text->data(), static_cast<qint64>(text->size())) != static_cast<qint64>(text->size())) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace orq::imaging
