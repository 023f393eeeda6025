// The working image files of the request being edited and their hand-over to the request's
// stored files (prefix + number + "." + office, no extension, in the program folder). The
// working files live in the request window's own work area (see base/WorkFolder), which no
// other window or workstation touches: an official and a personal request edited at once, or
// two workstations capturing at once, each keep their own person's images.
//
// A hand-over is planned while the save is checked and carried out at its end, once the
// request has its number: a new request has none until then, and an image copied under no
// name and then deleted would be lost.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Prompter.h"

namespace orq::requests {

inline constexpr const char* kEditCard = "edit.tif";
inline constexpr const char* kEditPrints = "edit.zip";
inline constexpr const char* kEditDocuments = "docu.tif";

// The work area of the window of each kind of request.
inline constexpr const char* kOfficialWorkArea = "oficial";
inline constexpr const char* kPersonalWorkArea = "personal";

// The work area of the window whose request's stored files have `prefix` ("h", or "hp" for a
// personal request).
inline const char* workAreaOf(const QString& prefix) {
  return prefix.endsWith('p', Qt::CaseInsensitive) ? kPersonalWorkArea : kOfficialWorkArea;
}

class WorkingFiles {
 public:
  // `programFolder` holds the stored files; `area` is the work area's name.
  WorkingFiles(std::filesystem::path programFolder, std::string area)
      : programFolder_(std::move(programFolder)), area_(std::move(area)) {}

  // The work area, made when missing.
  std::filesystem::path folder() const;
  std::filesystem::path path(const std::string& name) const;
  bool exists(const std::string& name) const;
  // A missing file is no error.
  void remove(const std::string& name) const;
  void removeWorkingFiles() const;
  // Writes `bytes` as the file; shows why and returns false when it cannot.
  bool write(const std::string& name, const QByteArray& bytes, Prompter& prompter) const;

  // Hand-overs of one save: working file → stored-file prefix.
  struct HandOver {
    std::string workingFile;
    QString prefix;
  };
  // Copies each planned working file over the request's stored file named by `storedName`
  // (prefix → name). A missing working file is skipped. When a copy fails, or the request
  // has no stored-file name, shows why and returns false: the working files stay for a retry.
  bool handOver(const std::vector<HandOver>& plan, const std::function<QString(const QString&)>& storedName,
                Prompter& prompter) const;

 private:
  bool copyOver(const std::string& workingFile, const QString& storedFile, Prompter& prompter) const;
  std::filesystem::path programFolder_;
  std::string area_;
};

}  // namespace orq::requests
