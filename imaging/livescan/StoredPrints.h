// A request's stored live-scan archive (ten WSQ fingers in one zip) read back: unpacked in a
// private folder and decoded into the finger images dedo1.bmp … dedo10.bmp of a work folder,
// for the capture window to show and for the printed card. Only the ten finger entries ever
// leave the private folder, so an archive that carries other files (a table, a working
// image) cannot replace anything of the program folder.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

namespace orq::imaging {

// "dedo3.bmp", "dedo3.wsq".
QString dedoBmp(int dedo);
QString dedoWsq(int dedo);

// Unpacks `archive` and decodes its ten fingers into `folder` as dedoN.bmp, calling
// `avance(N)` before each finger. Empty on success; otherwise the clerk's message, and no
// dedoN.bmp of this call is left behind.
QString DesempaquetarDedos(const std::filesystem::path& archive, const std::filesystem::path& folder,
                           const std::function<void(int dedo)>& avance = {});

// The full ten-print card of a stored archive written to `output` (BMP) on `templateFile`.
// Empty on success; otherwise why not.
QString ComponerFichaDeArchivo(const std::filesystem::path& archive, const std::filesystem::path& output,
                               const std::filesystem::path& templateFile);

}  // namespace orq::imaging
