// The scanner settings of the scanner window: ten integers kept in section "Config" of a
// settings file (ImageLib.INI for the window itself, Huella.INI for cards, Docu.INI for
// documents), the image types and interface modes the clerk chooses from, and what they
// mean for an acquisition.
#pragma once

#include <QStringList>
#include <filesystem>

namespace orq::imaging {

struct ScannerSettings {
  int DPI = 300;
  int Izquierda = 0;  // scan area edges in millimetres
  int Derecha = 210;
  int Arriba = 0;
  int Abajo = 110;
  int Brillo = 0;
  int Contraste = 0;
  int TipoImagen = 1;  // index into kImageTypes
  int UIMode = 2;      // index into kInterfaceModes
  int RotarGrados = 0;
};

inline const QStringList kImageTypes = {"BW", "GRAY", "COLOR8", "COLOR24"};
inline const QStringList kInterfaceModes = {"Ninguno", "Mostrar Interface de Usuario", "Ocultar Interface de Usuario",
                                            "Usar ADF + Mostrar Interface de Usuario",
                                            "Usar ADF + Ocultar Interface de Usuario"};
enum ImageType { kBW = 0, kGray = 1, kColor8 = 2, kColor24 = 3 };

// Interface flags of an acquisition.
inline constexpr int kUseFeeder = 1;
inline constexpr int kShowDeviceDialog = 2;
int interfaceFlags(int uiMode, bool showScannerUI);

// Bits per pixel of the saved page for an image type; COLOR24 follows the display's depth.
int savedDepth(int tipoImagen, int displayDepth);

// The settings in `file` (section "Config"; absent keys take their defaults, values outside
// a control's range are brought into it).
ScannerSettings LoadSettings(const std::filesystem::path& file);
void SaveSettings(const std::filesystem::path& file, const ScannerSettings& settings);

}  // namespace orq::imaging

namespace orq::imaging {

// The scanner the clerk chose ("Elegir escáner"), remembered in section "Scanner" of the
// window's own settings file; empty when none was chosen.
QString LoadChosenDevice(const std::filesystem::path& file);
void SaveChosenDevice(const std::filesystem::path& file, const QString& device);

}  // namespace orq::imaging

#include "imaging/pages/TiffPages.h"

namespace orq::imaging {

// The format of a document page scanned with an image type: grey pages keep their tones as
// JPEG, every other type is stored black and white with Group 4.
inline PageFormat documentPageFormat(int tipoImagen) {
  return tipoImagen == kGray ? PageFormat::GrayJpeg : PageFormat::Group4;
}

}  // namespace orq::imaging
