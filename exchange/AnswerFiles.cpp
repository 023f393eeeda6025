#include "exchange/AnswerFiles.h"

#include <fstream>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "exchange/AttachmentName.h"

namespace orq::exchange {

std::filesystem::path AnswerFolder(const std::filesystem::path& programFolder) {
  return workFolder(programFolder, "recepcion");
}
namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("No se pudo grabar el adjunto " + path.filename().string() + " en la carpeta del programa");
}

}  // namespace

std::vector<mime::MessagePart> AttachedParts(const std::shared_ptr<const vmime::message>& message) {
  const QString type = mime::readHeader(*message->getHeader()).ContentType.toLower();
  const bool several = type.contains("multipart/mixed");
  std::vector<mime::MessagePart> attached;
  if (!several && !type.contains("application/octet-stream")) return attached;
  for (mime::MessagePart& part : mime::leafParts(message)) {
    if (several && !part.attachment) continue;
    attached.push_back(std::move(part));
    if (!several) break;
  }
  return attached;
}

QStringList WriteAnswerFiles(const std::vector<mime::MessagePart>& parts, const std::filesystem::path& folder,
                             const QString& prefix) {
  QStringList skipped;
  const FolderListing files(folder);
  for (const mime::MessagePart& part : parts) {
    std::optional<QString> name = SafeAttachmentName(part.filename);
    // The answer image is also sent as RESP.TIFF; it is read under the name resp.tif.
    if (name && name->endsWith(".tiff", Qt::CaseInsensitive)) name->chop(1);
    if (!name || !IsAnswerFileName(*name)) {
      skipped << part.filename;
      continue;
    }
    const std::string target = (prefix + *name).toStdString();
    const auto existing = files.matches(target);
    writeFile(existing.empty() ? folder / target : existing.front(), mime::partBytes(part));
  }
  return skipped;
}

}  // namespace orq::exchange
