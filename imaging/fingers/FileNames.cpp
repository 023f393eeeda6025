// Case-insensitive existence and deletion over base/FolderFile.
#include "imaging/fingers/FileNames.h"

#include "base/FolderFile.h"

namespace orq {

std::filesystem::path pathOf(const QString& name) { return std::filesystem::path(name.toStdString()); }

QString nameOf(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

bool fileExists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(folderFile(file), ec);
}

bool removeFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(folderFile(file), ec);
  return !fileExists(file);
}

}  // namespace orq
