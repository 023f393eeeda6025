// The readers' life over libfprint's asynchronous calls: open each reader that can capture,
// then capture, hand the image on and capture again, until the object goes. A retry the
// reader asks for (finger too short, no ridges found) is reported and capturing goes on at
// once; a reader error is reported and capturing goes on after a pause, so that a reader
// that keeps failing does not spin; a reader that was unplugged is left alone. Nothing a
// handler throws may leave a GLib callback (that would end the program), so the handlers
// are called inside a guard that turns an exception into a notice.
#include "imaging/livescan/LibfprintReaders.h"

#include <fprint.h>

#include <cmath>
#include <exception>
#include <vector>

namespace orq::imaging {
namespace {

constexpr guint kPauseAfterErrorMs = 1000;
constexpr gint64 kStopTimeoutUs = 5 * G_USEC_PER_SEC;
constexpr guint kStopTickMs = 50;

QString retryText(int code) {
  switch (code) {
    case FP_DEVICE_RETRY_TOO_SHORT: return QStringLiteral("Lectura incompleta: apoye el dedo otra vez, más tiempo");
    case FP_DEVICE_RETRY_CENTER_FINGER: return QStringLiteral("Centre el dedo en el lector y apóyelo otra vez");
    case FP_DEVICE_RETRY_REMOVE_FINGER: return QStringLiteral("Retire el dedo del lector y apóyelo otra vez");
    default: return QStringLiteral("No se encontraron crestas en la huella: apoye el dedo otra vez");
  }
}

QString errorText(const GError* error) {
  if (error->domain == FP_DEVICE_RETRY) return retryText(error->code);
  if (error->domain == FP_DEVICE_ERROR && error->code == FP_DEVICE_ERROR_REMOVED)
    return QStringLiteral("El lector de huellas se desconectó");
  return QStringLiteral("El lector de huellas informó un error (%1); la captura sigue").arg(error->code);
}

bool isCancel(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

struct LibfprintReaders::State {
  struct Reader {
    State* owner = nullptr;
    FpDevice* device = nullptr;  // our own reference
    GCancellable* cancellable = nullptr;
    QString id;
    bool callPending = false;  // an open, capture or close libfprint still owes an answer for
    guint pauseSource = 0;
  };

  ImageHandler onImage;
  NoticeHandler onNotice;
  FpContext* context = nullptr;
  std::vector<std::unique_ptr<Reader>> readers;
  bool stopping = false;

  void notice(const QString& text) {
    try {
      if (onNotice) onNotice(text);
    } catch (...) {
    }
  }

  void deliver(Reader& reader, FpImage* image) {
    gsize length = 0;
    const guchar* data = fp_image_get_data(image, &length);
    const int width = int(fp_image_get_width(image)), height = int(fp_image_get_height(image));
    const double ppmm = fp_image_get_ppmm(image);
    const int dpi = ppmm > 0 && std::isfinite(ppmm) && ppmm < 1000 ? int(std::lround(ppmm * 25.4)) : 0;
    // An image whose buffer is shorter than its shape claims is not read past its end.
    if (!data || width <= 0 || height <= 0 || gsize(width) * gsize(height) > length) return;
    try {
      onImage(reader.id, width, height, data, dpi);
    } catch (const std::exception& e) {
      notice(QString::fromUtf8(e.what()));
    } catch (...) {
      notice(QStringLiteral("No se pudo procesar la imagen del lector"));
    }
  }

  static void capture(Reader& reader) {
    reader.callPending = true;
    fp_device_capture(reader.device, TRUE, reader.cancellable, &State::captured, &reader);
  }

  static void opened(GObject* source, GAsyncResult* result, gpointer data) {
    auto& reader = *static_cast<Reader*>(data);
    reader.callPending = false;
    GError* error = nullptr;
    fp_device_open_finish(FP_DEVICE(source), result, &error);
    if (error) g_error_free(error);
    // A reader may finish opening although the open was cancelled: it is closed at the stop.
    if (fp_device_is_open(reader.device) && !reader.owner->stopping) capture(reader);
  }

  static void captured(GObject* source, GAsyncResult* result, gpointer data) {
    auto& reader = *static_cast<Reader*>(data);
    State& state = *reader.owner;
    reader.callPending = false;
    GError* error = nullptr;
    FpImage* image = fp_device_capture_finish(FP_DEVICE(source), result, &error);
    if (image) {
      if (!state.stopping) state.deliver(reader, image);
      g_object_unref(image);
    }
    const bool cancelled = error && isCancel(error);
    const bool retry = error && error->domain == FP_DEVICE_RETRY;
    const bool removed = error && g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_REMOVED);
    if (error && !cancelled && !state.stopping) state.notice(errorText(error));
    if (error) g_error_free(error);
    if (state.stopping || cancelled || removed) return;
    if (error && !retry) {
      reader.pauseSource = g_timeout_add(kPauseAfterErrorMs, &State::pauseOver, &reader);
      return;
    }
    capture(reader);
  }

  static gboolean pauseOver(gpointer data) {
    auto& reader = *static_cast<Reader*>(data);
    reader.pauseSource = 0;
    if (!reader.owner->stopping) capture(reader);
    return G_SOURCE_REMOVE;
  }

  static void closed(GObject* source, GAsyncResult* result, gpointer data) {
    auto& reader = *static_cast<Reader*>(data);
    reader.callPending = false;
    GError* error = nullptr;
    fp_device_close_finish(FP_DEVICE(source), result, &error);
    if (error) g_error_free(error);
  }

  bool anyCallPending() const {
    for (const auto& reader : readers)
      if (reader->callPending) return true;
    return false;
  }

  // Runs the main context until libfprint has answered every call, or the time is up.
  bool waitForAnswers() {
    const gint64 deadline = g_get_monotonic_time() + kStopTimeoutUs;
    const guint tick = g_timeout_add(kStopTickMs, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (anyCallPending() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return !anyCallPending();
  }

  void start() {
    context = fp_context_new();
    GPtrArray* devices = fp_context_get_devices(context);
    for (guint i = 0; devices && i < devices->len; ++i) {
      auto* device = FP_DEVICE(g_ptr_array_index(devices, i));
      if (!fp_device_has_feature(device, FP_DEVICE_FEATURE_CAPTURE)) continue;
      auto reader = std::make_unique<Reader>();
      reader->owner = this;
      reader->device = FP_DEVICE(g_object_ref(device));
      reader->cancellable = g_cancellable_new();
      reader->id = QString::fromUtf8(fp_device_get_driver(device)) + QLatin1Char(':') +
                   QString::fromUtf8(fp_device_get_device_id(device));
      reader->callPending = true;
      fp_device_open(reader->device, reader->cancellable, &State::opened, reader.get());
      readers.push_back(std::move(reader));
    }
  }

  // False when a reader never answered: it may still call back, so nothing may be freed.
  bool stop() {
    stopping = true;
    for (auto& reader : readers) {
      if (reader->pauseSource) g_source_remove(reader->pauseSource);
      reader->pauseSource = 0;
      g_cancellable_cancel(reader->cancellable);
    }
    if (!waitForAnswers()) return false;
    for (auto& reader : readers) {
      if (!fp_device_is_open(reader->device)) continue;
      reader->callPending = true;
      fp_device_close(reader->device, nullptr, &State::closed, reader.get());
    }
    if (!waitForAnswers()) return false;
    for (auto& reader : readers) {
      g_object_unref(reader->cancellable);
      g_object_unref(reader->device);
    }
    readers.clear();
    g_clear_object(&context);
    return true;
  }
};

LibfprintReaders::LibfprintReaders(ImageHandler onImage, NoticeHandler onNotice) : state_(std::make_unique<State>()) {
  state_->onImage = std::move(onImage);
  state_->onNotice = std::move(onNotice);
  state_->start();
}

LibfprintReaders::~LibfprintReaders() {
  if (!state_->stop()) (void)state_.release();
}

}  // namespace orq::imaging
