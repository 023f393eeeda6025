// orqdb escanear: one page from the scanner with the settings the card window (Huella.INI)
// or the document window (Docu.INI) of an installation use, converted as the card's
// "&Grabar" or a document's added page is, into a file; then the matching image rule.
#include <iostream>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "imaging/checks/ImageRules.h"
#include "imaging/pages/CardImage.h"
#include "imaging/scanner/Acquisition.h"
#include "tools/orqdb/Commands.h"

namespace orq::tools {

int scanCommand(const Args& args) {
  constexpr const char* usage = "orqdb escanear DIR ficha|documento OUTFILE";
  expectArgs(args, 3, 3, usage);
  const bool card = args[1] == "ficha";
  if (!card && args[1] != "documento") throw UsageError{usage};
  const std::filesystem::path folder = args[0];
  imaging::Scanner scanner(workFolder(folder));  // its pages go to this process's own work folder
  const struct Tidy {
    std::filesystem::path folder;
    ~Tidy() { removeOwnWorkFolders(folder); }
  } tidy{folder};
  scanner.Device = imaging::LoadChosenDevice(folderFile(folder, "ImageLib.INI"));
  imaging::AcquisitionRequest request;
  request.settings = imaging::LoadSettings(folderFile(folder, card ? "Huella.INI" : "Docu.INI"));
  if (scanner.acquire(request) == 0) {
    std::cerr << "orqdb: the scanner gave no page\n";
    return 1;
  }
  const QString out = QString::fromStdString(args[2]);
  const QString scanned = QString::fromStdString(folderFile(scanner.folder(), "OUT.TIF").string());
  std::filesystem::remove(args[2]);
  bool converted = false;
  if (card) {
    converted = imaging::convertCard(scanned, out, {}, request.settings.DPI);
  } else if (imaging::PixPtr page = imaging::readPage(scanned)) {
    converted = imaging::insertTiffPage(out, 0, *page, imaging::documentPageFormat(request.settings.TipoImagen));
  }
  if (!converted) {
    std::cerr << "orqdb: " << args[2] << ": could not be written\n";
    return 1;
  }
  const auto image = imaging::readImageProperties(args[2]);
  const QString message = card ? imaging::cardRuleFailure(*image) : imaging::documentRuleFailure(*image);
  if (message.isEmpty()) return 0;
  std::cout << message.toStdString() << '\n';
  return 1;
}

}  // namespace orq::tools
