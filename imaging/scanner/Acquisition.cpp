#include "imaging/scanner/Acquisition.h"

#include <sane/saneopts.h>

#include <cstdio>

#include "base/Blocking.h"
#include "base/FolderFile.h"
#include "imaging/scanner/PageSteps.h"

namespace orq::imaging {

namespace {

// Brightness and contrast run from -1000 to 1000 in the settings; a device's own range is
// reached proportionally.
void setLevel(SaneDevice& device, const char* name, int level) {
  for (const SaneOption& o : device.options()) {
    if (o.name != name || !o.active) continue;
    if (o.constraint != "RANGE") return void(device.setNumber(name, level));
    const double lowest = o.allowed[0].toDouble(), highest = o.allowed[1].toDouble();
    const double middle = (lowest + highest) / 2;
    device.setNumber(name, middle + level / 1000.0 * (level < 0 ? middle - lowest : highest - middle));
  }
}

}  // namespace

void applySettings(SaneDevice& device, const AcquisitionRequest& request) {
  const ScannerSettings& s = request.settings;
  const bool feeder = interfaceFlags(s.UIMode, false) & kUseFeeder;
  device.choose(SANE_NAME_SCAN_SOURCE, feeder ? QStringList{"ADF", "Feeder", "Automatic"} : QStringList{"Flatbed"});
  if (s.TipoImagen == kGray) {
    device.choose(SANE_NAME_SCAN_MODE, {"Gray", "Grey"});
    device.setNumber(SANE_NAME_BIT_DEPTH, 8);
  } else if (s.TipoImagen == kColor8 || s.TipoImagen == kColor24) {
    device.choose(SANE_NAME_SCAN_MODE, {"Color", "Colour"});
    device.setNumber(SANE_NAME_BIT_DEPTH, 8);
  } else if (!device.choose(SANE_NAME_SCAN_MODE, {"Lineart", "Binary", "Black"})) {
    device.choose(SANE_NAME_SCAN_MODE, {"Gray", "Grey"});
    device.setNumber(SANE_NAME_BIT_DEPTH, 1);
  }
  device.setNumber(SANE_NAME_SCAN_RESOLUTION, s.DPI);
  // The far corner first: some devices refuse a top-left corner beyond the current bottom-right.
  device.setNumber(SANE_NAME_SCAN_BR_X, s.Derecha, s.DPI);
  device.setNumber(SANE_NAME_SCAN_BR_Y, s.Abajo, s.DPI);
  device.setNumber(SANE_NAME_SCAN_TL_X, s.Izquierda, s.DPI);
  device.setNumber(SANE_NAME_SCAN_TL_Y, s.Arriba, s.DPI);
  setLevel(device, SANE_NAME_BRIGHTNESS, s.Brillo);
  setLevel(device, SANE_NAME_CONTRAST, s.Contraste);
}

QString Scanner::deviceName() {
  if (!Device.isEmpty()) return Device;
  const auto devices = session().devices();
  if (devices.empty()) throw SaneError("No se encontró ningún escáner");
  return devices.front().name;
}

int Scanner::acquire(const AcquisitionRequest& request, const AcquisitionHooks& hooks) {
  std::filesystem::remove(folderFile(folder_, "TEMP.TIF"));
  SaneDevice device(session(), deviceName());
  applySettings(device, request);
  if (interfaceFlags(request.settings.UIMode, request.showScannerUI) & kShowDeviceDialog && hooks.deviceDialog &&
      !hooks.deviceDialog(device))
    return 0;
  const int depth = savedDepth(request.settings.TipoImagen, request.displayDepth);
  int written = 0;
  for (int n = 0; n < request.pages; ++n) {
    // The transfer runs off the window's thread, which keeps repainting meanwhile.
    PixPtr page;
    runBlocking([&] { page = device.acquirePage(); });
    if (!page) break;
    if (request.deskew) {
      if (hooks.status) hooks.status("DESKEWING");
      const double angle = measureSkew(*page);
      if (PixPtr straight = rotatePage(*page, -angle)) page = std::move(straight);
      char text[16];
      std::snprintf(text, sizeof text, "%8.2f", angle);
      if (hooks.status) hooks.status(QString("Skew value (in degree) is ") + text);
    }
    if (request.settings.RotarGrados != 0)
      if (PixPtr turned = rotatePage(*page, request.settings.RotarGrados)) page = std::move(turned);
    PixPtr saved = pageAtDepth(*page, depth);
    if (!saved || !writeAcquiredPage(folder_, *saved)) throw SaneError("No se pudo guardar la página digitalizada");
    ++written;
  }
  return written;
}

}  // namespace orq::imaging
