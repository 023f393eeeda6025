// One acquisition of the scanner window (its hidden "Scan Multiple Documents"): the settings
// turned into the device's SANE options, the pages scanned, each page deskewed and rotated
// as asked and left in the program folder as OUT.BMP and OUT.TIF for the window that asked.
// No windows here: the scanner window, and the command line, supply the few things that
// need a clerk through the hooks.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "imaging/scanner/SaneDevice.h"
#include "imaging/scanner/ScannerSettings.h"

namespace orq::imaging {

struct AcquisitionRequest {
  ScannerSettings settings;
  int pages = 1;
  bool deskew = false;         // "Auto rotación (Deskew)"
  bool showScannerUI = false;  // the capture windows' "Mostrar interfaz"
  int displayDepth = 24;       // bits per pixel of the screen (COLOR24 follows it)
};

struct AcquisitionHooks {
  // A text for the window's status label; the window repaints before the work goes on.
  std::function<void(const QString&)> status;
  // The device's own options for the clerk (SANE has no driver dialog); false cancels.
  std::function<bool(SaneDevice&)> deviceDialog;
};

// The SANE options that carry an acquisition's settings (exposed for the tests).
void applySettings(SaneDevice& device, const AcquisitionRequest& request);

class Scanner {
 public:
  explicit Scanner(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  // SANE starts with the first use of the scanner, not with the program.
  SaneSession& session() {
    if (!session_) session_.emplace();
    return *session_;
  }
  // The device to use: the clerk's choice, else the first SANE finds. Throws SaneError when
  // there is none.
  QString deviceName();
  QString Device;

  // Deletes TEMP.TIF, scans, and writes every page to OUT.BMP/OUT.TIF (each page replaces
  // the one before). Returns how many pages were written; throws SaneError.
  int acquire(const AcquisitionRequest& request, const AcquisitionHooks& hooks = {});

 private:
  std::filesystem::path folder_;
  std::optional<SaneSession> session_;
};

}  // namespace orq::imaging
