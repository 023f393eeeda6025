// The device layer's image callback (from raw reader pixels to a 500 ppi BMP handed to the
// capturing window) and the run that starts and stops the layer with the readers.
#include "imaging/livescan/FingerScan.h"

#include <QFile>
#include <cstring>
#include <optional>

#include "imaging/fingers/BitmapUtil.h"
#include "imaging/livescan/LibfprintReaders.h"

namespace orq::imaging {
namespace {

constexpr int kStoredDpi = 500;
constexpr qint64 kMaxConfigBytes = 1 << 20;
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;  // far beyond any reader's plate

TFingerScan* g_instance = nullptr;
bool g_capturaHabilitada = false;

// The lines of ScannerConfig.CFG; none when it is missing, unreadable or implausibly large.
QStringList readConfig(const QString& file) {
  QFile config(file);
  if (!config.open(QIODevice::ReadOnly) || config.size() > kMaxConfigBytes) return {};
  QStringList lines = QString::fromLatin1(config.readAll()).split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The resolution configured for the reader: the first line naming it (names compared without
// regard to case); nothing when there is none or its value is not a positive number.
std::optional<int> configuredDpi(const QStringList& lines, const QString& readerId) {
  for (const QString& line : lines) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).compare(readerId, Qt::CaseInsensitive) != 0) continue;
    bool isNumber = false;
    const int dpi = line.mid(equals + 1).trimmed().toInt(&isNumber);
    if (isNumber && dpi > 0) return dpi;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

TFingerScan* TFingerScan::instance() { return g_instance; }

bool TFingerScan::CapturaHabilitada() { return g_capturaHabilitada; }

void TFingerScan::HabilitarCaptura(bool habilitada) {
  if (habilitada == g_capturaHabilitada) return;
  g_capturaHabilitada = habilitada;
  if (g_instance && g_instance->readers_) g_instance->readers_->setCapturing(habilitada);
}

// A reader's resolution as its images are taken: configured, else as the reader says, else
// (for the reader of the last image) the one that image was taken at.
std::vector<LibfprintReaders::Reader> TFingerScan::Lectores() const {
  std::vector<LibfprintReaders::Reader> readers = readers_ ? readers_->readers() : std::vector<LibfprintReaders::Reader>{};
  for (auto& reader : readers) {
    if (const std::optional<int> configured = configuredDpi(ConfigEscaneres, reader.id)) reader.dpi = *configured;
    else if (reader.dpi <= 0 && reader.id == ScannerId) reader.dpi = Resolucion;
  }
  return readers;
}

int TFingerScan::LectoresCapturando() const { return readers_ ? readers_->capturing() : 0; }

TFingerScan::TFingerScan(const QString& configFile) : ConfigEscaneres(readConfig(configFile)) {
  g_instance = this;
}

TFingerScan::~TFingerScan() {
  if (g_instance == this) g_instance = nullptr;
}

void TFingerScan::ImagenRecibida(const QString& scannerId, int width, int height, const uint8_t* pixels, int dpi) {
  if (!g_capturaHabilitada) return;
  if (width <= 0 || height <= 0 || !pixels || int64_t(width) * height > kMaxImagePixels) return;
  ScannerId = scannerId;
  Resolucion = configuredDpi(ConfigEscaneres, scannerId).value_or(dpi > 0 ? dpi : kStoredDpi);
  buffer_.SetSize(width, height);
  std::memcpy(buffer_.pixels(), pixels, buffer_.byteSize());
  std::optional<Dib> image = CrearDIB(buffer_);
  if (!image) return;
  // A resolution far below the reader's real one (a slip in ScannerConfig.CFG, "=1") would
  // blow the image up to gigabytes: such an image is refused, not resampled.
  const double factor = double(Resolucion) / kStoredDpi;
  if (double(width) / factor * (double(height) / factor) > double(kMaxImagePixels)) {
    Q_EMIT AvisoLector(QStringLiteral("La resolución del lector %1 (%2 ppp) no es válida").arg(scannerId).arg(Resolucion));
    return;
  }
  // A handler missing is the program's fault, not the reader's; the image is dropped with the
  // text for the status bar, because an exception cannot cross the reader's callback.
  if (!BeforeScan) {
    Q_EMIT AvisoLector(QStringLiteral("BeforeScan not Attached"));
    return;
  }
  std::unique_ptr<QIODevice> stream = BeforeScan();
  if (!stream) return;  // the window is busy and drops the image
  const std::optional<Dib> stored = Remuestrear(*image, factor);
  image.reset();
  if (!stored || !EscribirBMP(*stored, *stream) || !stream->seek(0)) {
    Q_EMIT AvisoLector(QStringLiteral("No se pudo convertir la imagen del lector a %1 ppp").arg(kStoredDpi));
    return;
  }
  if (!AfterScan) {
    Q_EMIT AvisoLector(QStringLiteral("AfterScan not Attached"));
    return;
  }
  AfterScan(std::move(stream));
}

struct FingerScanRun::Readers {
  explicit Readers(TFingerScan* scan)
      : readers([scan](const QString& id, int width, int height, const uint8_t* pixels, int dpi) {
                  scan->ImagenRecibida(id, width, height, pixels, dpi);
                },
                [scan](const QString& text) { Q_EMIT scan->AvisoLector(text); }) {}
  LibfprintReaders readers;
};

FingerScanRun::FingerScanRun() {
  g_capturaHabilitada = false;
  scan_.reset(new TFingerScan(QStringLiteral("ScannerConfig.CFG")));
  readers_ = std::make_unique<Readers>(scan_.get());
  TFingerScan* scan = scan_.get();
  readers_->readers.setOnChange([scan] { Q_EMIT scan->LectoresCambiados(); });
  scan_->readers_ = &readers_->readers;
}

// The readers go first: once they are closed no image can reach the instance.
FingerScanRun::~FingerScanRun() {
  scan_->readers_ = nullptr;
  readers_.reset();
  scan_.reset();
  g_capturaHabilitada = false;
}

}  // namespace orq::imaging
