// Reading a stored live-scan archive back into finger images (see StoredPrints.h).
#include "imaging/livescan/StoredPrints.h"

#include <QTemporaryDir>

#include "base/FolderFile.h"
#include "imaging/fingers/ComponerFicha.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/FingerArchive.h"
#include "imaging/fingers/WSQUtil.h"

namespace orq::imaging {

namespace fs = std::filesystem;

QString dedoBmp(int dedo) { return QString("dedo%1.bmp").arg(dedo); }
QString dedoWsq(int dedo) { return QString("dedo%1.wsq").arg(dedo); }

QString DesempaquetarDedos(const fs::path& archive, const fs::path& folder, const std::function<void(int)>& avance) {
  // The private folder sits beside the work files, on the same disk.
  QTemporaryDir unpacked(nameOf(folder / "dedos-XXXXXX"));
  if (!unpacked.isValid())
    return "ERROR: No se pudo descomprimir archivo zip: Mensaje: no se puede crear la carpeta de trabajo";
  QString error;
  if (!DescomprimirFicha(nameOf(archive), unpacked.path(), error))
    return "ERROR: No se pudo descomprimir archivo zip: Mensaje: " + error;
  const fs::path inside = pathOf(unpacked.path());
  const auto forgetDecoded = [&](int upTo) {
    for (int n = 1; n <= upTo; ++n) removeFile(folder / pathOf(dedoBmp(n)));
  };
  for (int n = 1; n <= 10; ++n) {
    if (avance) avance(n);
    const fs::path wsq = folderFile(inside, dedoWsq(n).toStdString());
    if (!fileExists(wsq) || !fs::is_regular_file(wsq)) {
      forgetDecoded(n - 1);
      return "ERROR: No existe archivo a decodificar: " + dedoWsq(n);
    }
    if (!DecodificarWSQ(nameOf(wsq), nameOf(folder / pathOf(dedoBmp(n))), error)) {
      forgetDecoded(n);
      return "ERROR: No se pudo decodificar archivo wsq: Mensaje: " + error + "- Archivo: " + dedoWsq(n);
    }
  }
  return {};
}

QString ComponerFichaDeArchivo(const fs::path& archive, const fs::path& output, const fs::path& templateFile) {
  QTemporaryDir work;
  if (!work.isValid()) return "no se puede crear la carpeta de trabajo";
  const fs::path folder = pathOf(work.path());
  if (QString error = DesempaquetarDedos(archive, folder); !error.isEmpty()) return error;
  if (!ComponerFicha(output, folder / "dedo", templateFile))
    return "Error: no se pudo componer la ficha completa sobre " + nameOf(templateFile);
  return {};
}

}  // namespace orq::imaging
