// TFingerScan: the program's one live-scan device layer. While the capture-enabled flag is
// set (a capture window shown, or the verification window active) the attached readers
// capture (libfprint, see LibfprintReaders), and every image they deliver goes to the window
// that captures: as an 8-bit grey BMP file image at 500 pixels per inch, through the
// BeforeScan/AfterScan pair. With the flag clear no reader works, so that none overheats
// waiting for a finger nobody wants. Everything runs on the window thread.
#pragma once

#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/fingers/TVFImage.h"
#include "imaging/livescan/LibfprintReaders.h"

namespace orq::imaging {

class TFingerScan : public QObject {
  Q_OBJECT
 public:
  // The instance of the run, or null before the device layer started and after it stopped.
  static TFingerScan* instance();

  // Whether device images are wanted at all (initially false): set while the capture window
  // is shown or the verification window is active. Setting it starts the readers capturing,
  // clearing it cancels their captures.
  static bool CapturaHabilitada();
  static void HabilitarCaptura(bool habilitada);

  // The readers libfprint sees, for a set-up program; empty before the layer started.
  std::vector<LibfprintReaders::Reader> Lectores() const;
  // How many readers now wait for a finger.
  int LectoresCapturando() const;

  ~TFingerScan() override;

  QString ScannerId;           // the reader that sent the last image
  int Resolucion = 500;        // dots per inch used for the last image
  QStringList ConfigEscaneres; // "identifier=resolution" lines of ScannerConfig.CFG

  // Hands out the stream the image is written to; the layer owns it until AfterScan.
  std::function<std::unique_ptr<QIODevice>()> BeforeScan;
  // Receives the stream holding one BMP file image (positioned at its start).
  std::function<void(std::unique_ptr<QIODevice>)> AfterScan;

  // The image callback: `pixels` is width × height bytes of grey, top row first, no padding;
  // `dpi` the reader's resolution (0 or less when it does not say).
  void ImagenRecibida(const QString& scannerId, int width, int height, const uint8_t* pixels, int dpi);

 Q_SIGNALS:
  // A retry or error the reader reported, or a reader that came, went or is too hot, in
  // Spanish, for the capturing window's status bar.
  void AvisoLector(const QString& texto);
  // The list of Lectores() changed.
  void LectoresCambiados();

 protected:
  friend class FingerScanRun;
  explicit TFingerScan(const QString& configFile);

 private:
  TVFImage buffer_;
  LibfprintReaders* readers_ = nullptr;  // while the run's readers exist
};

// Starts the device layer (the instance, ScannerConfig.CFG of the current directory, and
// every reader that can deliver images) for the lifetime of this object. A reader that fails
// to open is skipped; no reader at all is a normal start.
// Looking for readers runs the event loop for a moment, and so does the stop, which waits
// (a few seconds at most) until the readers are closed.
class FingerScanRun {
 public:
  FingerScanRun();
  ~FingerScanRun();
  FingerScanRun(const FingerScanRun&) = delete;
  FingerScanRun& operator=(const FingerScanRun&) = delete;

 private:
  struct Readers;
  std::unique_ptr<TFingerScan> scan_;
  std::unique_ptr<Readers> readers_;
};

}  // namespace orq::imaging
