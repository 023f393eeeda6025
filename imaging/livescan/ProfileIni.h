// Windows-style INI files ("[Section]" and "Key=Value" lines, names matched without regard to
// case, values taken literally so that "C:\Folder\" keeps its backslashes, Windows-1252 text).
// The live-scan settings and the device definitions that come with the live-scan equipment
// are such files; Qt's own INI format would read a trailing backslash as a line continuation.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace orq::imaging {

class ProfileIni {
 public:
  // The file's lines, or nothing when it cannot be read or is not text: missing, a folder,
  // unreadable, larger than kLargestFile or holding NUL bytes.
  static std::optional<ProfileIni> read(const std::filesystem::path& file);
  static constexpr qint64 kLargestFile = 64 * 1024;

  ProfileIni() = default;

  // The value of `key` in `section`, blanks around it removed; empty when absent.
  QString value(const QString& section, const QString& key) const;
  // Sets `key` in `section`, replacing its first line or adding one (and the section).
  void setValue(const QString& section, const QString& key, const QString& value);

  // Writes every line to `file` in one replacement (the old file stays whole on a failure);
  // false when the text holds a character Windows-1252 lacks or the file cannot be written.
  bool write(const std::filesystem::path& file) const;

 private:
  // Index of the "[section]" line, or -1.
  int sectionLine(const QString& section) const;
  // Index of the key's line inside the section starting at `header`, or -1.
  int keyLine(int header, const QString& key) const;
  int sectionEnd(int header) const;

  QStringList lines_;
};

}  // namespace orq::imaging
