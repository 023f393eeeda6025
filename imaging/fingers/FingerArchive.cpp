// Finger archives on libzip.
#include "imaging/fingers/FingerArchive.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "base/FolderFile.h"
#include "imaging/fingers/FileNames.h"

namespace orq {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kLargestExtraction = 256ull << 20;

struct Discard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, Discard>;

// The entry's place under the target folder, or nothing when it would leave it. Both
// slashes separate folders: archives made on Windows use either.
std::optional<fs::path> safeRelative(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return std::nullopt;
  fs::path relative;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") relative /= part;
    start = end + 1;
  }
  if (relative.empty()) return std::nullopt;
  return relative;
}

// Copies one entry into `target` through a temporary file renamed over it at the end.
bool extract(zip_t* z, zip_uint64_t index, const fs::path& target, uint64_t& budget) {
  zip_file_t* entry = zip_fopen_index(z, index, 0);
  if (!entry) return false;
  const fs::path partial = target.parent_path() / (target.filename().string() + ".orq-unzip");
  bool ok = true;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
      if (n < 0 || uint64_t(n) > budget) ok = false;
      if (n <= 0 || !ok) break;
      budget -= uint64_t(n);
      out.write(buffer.data(), std::streamsize(n));
    }
    ok = ok && out.good();
  }
  zip_fclose(entry);
  std::error_code ec;
  if (ok) fs::rename(partial, target, ec);
  if (!ok || ec) fs::remove(partial, ec);
  return ok && !ec;
}

}  // namespace

bool ComprimirDedos(QStringList& files, const QString& archive, QString& error) {
  const fs::path archivePath = pathOf(archive);
  if (!removeFile(archivePath)) {
    error = "ERROR: No se puede generar el archivo zip " + archive;
    return false;
  }
  const QString failed = "ERROR: No se pudieron comprimir los archivos";
  int code = 0;
  Archive z(zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!z || files.isEmpty()) {
    error = failed;
    return false;
  }
  for (QString& name : files) {
    name = name.trimmed();
    const fs::path file = folderFile(pathOf(name));
    if (!fileExists(file)) {
      error = "ERROR: No existe archivo origen " + name;
      return false;
    }
    zip_source_t* source = zip_source_file(z.get(), file.c_str(), 0, -1);
    // Stored under its bare name; a second file of the same name is an error, not a loss.
    if (!source || zip_file_add(z.get(), file.filename().c_str(), source, ZIP_FL_ENC_GUESS) < 0) {
      if (source) zip_source_free(source);
      error = failed;
      return false;
    }
  }
  if (zip_close(z.get()) < 0) {
    error = failed;
    return false;
  }
  z.release();
  return true;
}

bool DescomprimirFicha(const QString& archiveName, const QString& folderName, QString& error) {
  const QString archive = archiveName.trimmed();
  const QString folder = folderName.trimmed();
  const fs::path archivePath = folderFile(pathOf(archive));
  std::error_code ec;
  if (!fs::is_regular_file(archivePath, ec)) {
    error = "ERROR: No existe archivo origen " + archive;
    return false;
  }
  if (!fs::is_directory(pathOf(folder), ec)) {
    error = "ERROR: No existe directorio destino " + folder;
    return false;
  }
  const QString failed = "ERROR: No se pudo descomprimir archivo";
  int code = 0;
  Archive z(zip_open(archivePath.c_str(), ZIP_RDONLY, &code));
  if (!z) {
    error = failed;
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  std::vector<std::pair<fs::path, bool>> places;  // where each entry goes; true for a folder
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    const auto relative = name ? safeRelative(name) : std::nullopt;
    if (!relative) {
      error = failed;
      return false;
    }
    const std::string text(name);
    places.emplace_back(*relative, text.back() == '/' || text.back() == '\\');
  }
  uint64_t budget = kLargestExtraction;
  for (size_t i = 0; i < places.size(); ++i) {
    const fs::path place = pathOf(folder) / places[i].first;
    if (places[i].second) {
      fs::create_directories(place, ec);
      if (ec) break;
      continue;
    }
    fs::create_directories(place.parent_path(), ec);
    if (ec || !extract(z.get(), i, folderFile(place), budget)) {
      ec = std::make_error_code(std::errc::io_error);
      break;
    }
  }
  if (ec) {
    error = failed;
    return false;
  }
  return true;
}

}  // namespace orq
