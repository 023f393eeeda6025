#include "widgets/DocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace orq::widgets {

QString documentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QString inDocuments(const QString& fileName) { return QDir(documentsFolder()).filePath(fileName); }

}  // namespace orq::widgets
