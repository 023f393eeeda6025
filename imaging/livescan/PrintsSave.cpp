// The save of a live-scan capture into dedos.zip (see PrintsSave.h).
#include "imaging/livescan/PrintsSave.h"

#include <QStringList>
#include <chrono>

#include "base/FolderFile.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/FingerArchive.h"
#include "imaging/fingers/FingerNames.h"
#include "imaging/fingers/WSQUtil.h"
#include "imaging/livescan/StoredPrints.h"

namespace orq::imaging {

namespace fs = std::filesystem;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

GrabacionDedos GrabarDedos(const fs::path& folder, const QString& converter,
                           const std::function<void(int, const QString&)>& avance) {
  GrabacionDedos result;
  QStringList converted;
  const auto conversions = std::chrono::steady_clock::now();
  for (int n = 1; n <= 10 && result.dedo == 0; ++n) {
    if (!fileExists(folderFile(folder, dedoBmp(n).toStdString()))) {
      result = {false, n, "Error: falta el " + NombreDedo(n) + "!"};
      break;
    }
    const QString status = "Convirtiendo a WSQ el " + NombreDedo(n);
    if (avance) avance(n, status);
    const fs::path wsq = folder / pathOf(dedoWsq(n));
    removeFile(wsq);
    QString error;
    const bool ok = ConvertirAWSQ(nameOf(folder), dedoBmp(n), dedoWsq(n), error, converter) && fileExists(wsq);
    if (ok) converted << nameOf(wsq);
    else result = {false, n, "Error: convirtiendo el " + NombreDedo(n) + "! . Mensaje:" + error};
  }
  result.segundosConversion = secondsSince(conversions);
  const fs::path archive = folder / kArchivoDedos;
  // Only a whole set is archived: a partial dedos.zip is never the request's prints.
  if (result.dedo == 0) {
    const auto archiving = std::chrono::steady_clock::now();
    QString error;
    QStringList files = converted;
    result.grabada = ComprimirDedos(files, nameOf(archive), error);
    if (!result.grabada) result.estado = "Error al generar archivo Zip: Mensaje: " + error;
    result.segundosArchivo = secondsSince(archiving);
  }
  if (!result.grabada) removeFile(archive);
  for (const QString& wsq : converted) removeFile(pathOf(wsq));
  return result;
}

}  // namespace orq::imaging
