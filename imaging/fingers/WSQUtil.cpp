// WSQ conversions of finger images.
#include "imaging/fingers/WSQUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/Base64.h"
#include "base/FolderFile.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/EjecutarYEsperar.h"
#include "imaging/wsq/WSQPACK.h"

namespace orq {
namespace {

namespace fs = std::filesystem;

constexpr float kBitRate = 0.75f;
constexpr int kDepth = 8;
constexpr int kPixelsPerInch = 500;
constexpr qint64 kBase64Block = 2736;  // 3648 characters of base64

}  // namespace

bool WsqABmp(const QString& wsq, const QString& bmp) {
  std::ifstream in(folderFile(pathOf(wsq)), std::ios::binary);
  if (!in) return false;
  const std::vector<char> data{std::istreambuf_iterator<char>(in), {}};
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  WSQPACK_Uncompress(&pixels, &width, &height, nullptr, nullptr, nullptr,
                     reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  const bool written = pixels && writeGreyBmp(pixels, width, height, pathOf(bmp));
  WSQPACK_Free(&pixels);
  return written;
}

bool DecodificarWSQ(const QString& wsqName, const QString& bmp, QString& error) {
  const QString wsq = wsqName.trimmed();
  if (!fileExists(pathOf(wsq))) {
    error = "ERROR: No existe archivo origen";
    return false;
  }
  if (QString::fromStdString(pathOf(wsq).extension().string()) != ".wsq") {
    error = "ERROR: El archivo origen debe tener extensión wsq";
    return false;
  }
  removeFile(pathOf(bmp));
  WsqABmp(wsq, bmp);
  if (!fileExists(pathOf(bmp))) {
    error = "No se pudo convertir el archivo: " + wsq;
    return false;
  }
  if (!removeFile(pathOf(wsq))) {
    error = "No se pudo eliminar archivo origen: " + wsq;
    return false;
  }
  return true;
}

bool ComprimirWSQ(const QImage& bitmap, unsigned char*& data, int& size) {
  data = nullptr;
  size = 0;
  if (bitmap.width() == 0) return false;
  const std::vector<uint8_t> pixels = greyPixels(bitmap);
  WSQPACK_Compress(&data, &size, kBitRate, pixels.data(), bitmap.width(), bitmap.height(), kDepth,
                   kPixelsPerInch, nullptr);
  return data != nullptr;
}

bool ConvertirAWSQ(const QString& folder, const QString& bmpName, const QString& wsq, QString& error,
                   const QString& converter) {
  const QString bmp = bmpName.trimmed();
  const fs::path source = folderFile(pathOf(folder), bmp.toStdString());
  if (!fileExists(source)) {
    error = "ERROR: No existe archivo origen";
    return false;
  }
  const fs::path target = pathOf(folder) / pathOf(wsq);
  removeFile(target);
  // A converter compresses what it is given: a truncated bitmap would come back as a finger
  // of made-up pixels, so the bitmap is checked whole first.
  QFile bitmap(QString::fromStdString(source.string()));
  const QString fault = bitmap.open(QIODevice::ReadOnly) ? BmpFault(bitmap.readAll()) : "no se puede leer";
  if (!fault.isEmpty()) {
    error = "ERROR: El archivo origen no es un BMP válido: " + fault;
    return false;
  }
  // The converter runs in its own folder, which need not be the program folder: it gets
  // full names, quoted against blanks.
  auto quoted = [](const fs::path& p) { return "\"" + nameOf(fs::absolute(p)) + "\""; };
  EjecutarYEsperar(converter, quoted(source) + " " + quoted(target), ShowState::Hidden);
  if (!fileExists(target)) {
    error = "ERROR: No se pudo generar " + wsq;
    return false;
  }
  return true;
}

QStringList bmp2wsqCandidates(const QString& programFolder, const QString& executableFolder) {
  QStringList candidates{nameOf(fs::absolute(folderFile(pathOf(programFolder), "bmp2wsq")))};
  if (!executableFolder.isEmpty()) {
    const fs::path beside = pathOf(executableFolder);
    candidates << nameOf(beside / "bmp2wsq")
               << nameOf((beside.parent_path() / "tools" / "bmp2wsq" / "bmp2wsq").lexically_normal());
  }
  candidates << "/usr/lib/orq-regional/bmp2wsq" << "/usr/bin/bmp2wsq";
  candidates.removeDuplicates();
  return candidates;
}

Bmp2wsqSearch findBmp2wsq(const QString& programFolder, const QString& executableFolder) {
  Bmp2wsqSearch search{{}, bmp2wsqCandidates(programFolder, executableFolder)};
  for (const QString& candidate : search.searched) {
    const QFileInfo file(candidate);
    if (file.isFile() && file.isExecutable()) {
      search.program = candidate;
      break;
    }
  }
  return search;
}

Bmp2wsqSearch findBmp2wsq(const QString& programFolder) {
  return findBmp2wsq(programFolder, QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QString bmp2wsqMissing(const QStringList& searched) {
  return "ERROR: No se encontró el conversor bmp2wsq; se buscó en: " + searched.join(", ");
}

QString CodificarBase64(QIODevice& stream) {
  if (!stream.seek(0)) return {};
  QString text;
  for (QByteArray block = stream.read(kBase64Block); !block.isEmpty(); block = stream.read(kBase64Block)) {
    const std::string encoded = base64Encode(std::string_view(block.constData(), size_t(block.size())));
    text += QString::fromLatin1(encoded.data(), qsizetype(encoded.size()));
  }
  if (!text.isEmpty()) text += "\r\n";
  return text;
}

}  // namespace orq
