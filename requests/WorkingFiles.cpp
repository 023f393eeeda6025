// Working image files: existence, deletion, copy over a stored file.
#include "requests/WorkingFiles.h"

#include <QFile>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"

namespace orq::requests {

// Worked out again on each call from the program folder and the area, so path, exists, remove and
// write all use the same folder.
std::filesystem::path WorkingFiles::folder() const { return workFolder(programFolder_, area_); }

std::filesystem::path WorkingFiles::path(const std::string& name) const { return folder() / name; }

bool WorkingFiles::exists(const std::string& name) const {
  std::error_code error;
  // The error_code form returns false when the check itself fails, so copyOver skips such a file
  // rather than throwing.
  return std::filesystem::exists(path(name), error);
}

void WorkingFiles::remove(const std::string& name) const {
  std::error_code ignored;
  std::filesystem::remove(path(name), ignored);
}

// Only the three edit names go. Any other file in the area, such as the image window's numbered
// temporaries, stays.
void WorkingFiles::removeWorkingFiles() const {
  for (const char* name : {kEditCard, kEditPrints, kEditDocuments}) remove(name);
}

bool WorkingFiles::write(const std::string& name, const QByteArray& bytes, Prompter& prompter) const {
  QFile file(QString::fromStdString(path(name).string()));
  // All three steps must succeed: open with truncation, write every byte (a short write fails),
  // and flush.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush())
    return true;
  prompter.message("No se pudo guardar el archivo " + QString::fromStdString(name) + ": " + file.errorString());
  file.remove();  // no half-written image is left for the next save
  return false;
}

bool WorkingFiles::handOver(const std::vector<HandOver>& plan, const std::function<QString(const QString&)>& storedName,
                            Prompter& prompter) const {
  // The first failed copy stops the loop. Copies made before it stay, and the caller does not
  // remove the working files.
  for (const HandOver& h : plan)
    if (!copyOver(h.workingFile, storedName(h.prefix), prompter)) return false;
  return true;
}

bool WorkingFiles::copyOver(const std::string& workingFile, const QString& storedFile, Prompter& prompter) const {
  // The plan may list images that were never captured; only the files that exist are copied.
  if (!exists(workingFile)) return true;
  const QString from = QString::fromStdString(workingFile);
  // Checked only after the existence test, so a request without a stored-file name fails only when
  // there is something to hand over.
  if (storedFile.isEmpty()) {
    prompter.message("No se pudo guardar el archivo " + from + ": el pedido no tiene número o código de regional");
    return false;
  }
  std::error_code error;
  // The source is in the work area. The target resolves in the program folder and replaces any
  // earlier stored file.
  std::filesystem::copy_file(path(workingFile), folderFile(programFolder_, storedFile.toStdString()),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (!error) return true;
  prompter.message("No se pudo guardar el archivo " + from + " en " + storedFile + ": " +
                   QString::fromStdString(error.message()));
  return false;
}

}  // namespace orq::requests
