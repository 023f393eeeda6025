// The save of a live-scan capture: the ten finger images of the work folder (dedo1.bmp …
// dedo10.bmp) converted to WSQ by the outside converter and archived as dedos.zip, the
// form in which a request stores and mails its prints. The capture window shows the
// progress and the outcome; nothing here shows a window.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

namespace orq::imaging {

inline constexpr char kArchivoDedos[] = "dedos.zip";

struct GrabacionDedos {
  bool grabada = false;  // every finger converted and dedos.zip made
  int dedo = 0;          // the finger that stopped the save (0 when none did)
  QString estado;        // the status line of the outcome when it failed
  // Where the time went (seconds): the ten conversions and the archive.
  double segundosConversion = 0, segundosArchivo = 0;
};

// Converts and archives the ten fingers of `folder` with `converter`; `avance(N, text)`
// reports each finger as its conversion starts. The WSQ files are deleted in every case; a
// failed save leaves no dedos.zip.
GrabacionDedos GrabarDedos(const std::filesystem::path& folder, const QString& converter,
                           const std::function<void(int dedo, const QString& estado)>& avance = {});

}  // namespace orq::imaging
