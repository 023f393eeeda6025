// The readers' life over libfprint's asynchronous calls: open each reader that can capture
// (at the start or when it is plugged in), then, while capturing is asked for, capture, hand
// the image on and capture again. A retry the reader asks for (finger too short, no ridges
// found) is reported and capturing goes on at once; a reader error is reported and
// capturing goes on after a pause, so that a reader that keeps failing does not spin; a
// reader that is too hot is reported with the time it will be ready and waits until
// libfprint says it cooled down; an unplugged reader is closed and forgotten. Nothing a
// handler throws may leave a GLib callback (that would end the program), so the handlers are
// called inside a guard that turns an exception into a notice.
#include "imaging/livescan/LibfprintReaders.h"

#include <fprint.h>

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <exception>

#include "imaging/livescan/ReaderLock.h"
#include "imaging/livescan/ReaderNotices.h"

namespace orq::imaging {
namespace {

constexpr guint kPauseAfterErrorMs = 1000;
constexpr gint64 kStopTimeoutUs = 5 * G_USEC_PER_SEC;
constexpr guint kStopTickMs = 50;
// A hot reader is tried again by itself this long after the time it was said to be ready,
// should libfprint not report it cooled down (it does so at that time), and at least this
// long after a refusal.
constexpr gint64 kHotRetryMarginMs = 5000;

QString errorText(const GError* error) {
  if (error->domain == FP_DEVICE_RETRY) return textoReintento(error->code);
  return textoErrorLector(error->code);
}

bool isCancel(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// The key of a reader's lock: its identity, and for libfprint's virtual image reader the
// socket it listens on (every such reader is "virtual_image:0").
QString lockKey(FpDevice* device, const QString& id) {
  if (QString::fromUtf8(fp_device_get_driver(device)) == QLatin1String("virtual_image"))
    return id + QLatin1Char(':') + qEnvironmentVariable("FP_VIRTUAL_IMAGE");
  return id;
}

}  // namespace

struct LibfprintReaders::State {
  struct Entry {
    State* owner = nullptr;
    FpDevice* device = nullptr;          // our own reference
    GCancellable* cancellable = nullptr; // of the open or capture in progress
    QString id, name, driver;
    QString lockKey;
    std::unique_ptr<ReaderLock> lock;  // while the reader is ours
    bool callPending = false;  // an open, capture or close libfprint still owes an answer for
    bool capturing = false;    // the call pending is a capture
    bool heldElsewhere = false;
    bool openFailed = false;
    bool removed = false;      // unplugged: closed, then forgotten
    guint pauseSource = 0;
    gulong temperatureHandler = 0;
    gint64 hotSinceUs = 0;     // when it became too hot (monotonic); 0 while it is not
    int dpi = 0;
  };

  ImageHandler onImage;
  NoticeHandler onNotice;
  std::function<void()> onChange;
  FpContext* context = nullptr;
  gulong addedHandler = 0, removedHandler = 0;
  guint pruneSource = 0;
  std::vector<std::unique_ptr<Entry>> readers;
  bool starting = false;
  bool stopping = false;
  bool wanted = false;

  void notice(const QString& text) {
    try {
      if (onNotice) onNotice(text);
    } catch (...) {
    }
  }

  void changed() {
    try {
      if (onChange && !stopping) onChange();
    } catch (...) {
    }
  }

  void deliver(Entry& reader, FpImage* image) {
    gsize length = 0;
    const guchar* data = fp_image_get_data(image, &length);
    const int width = int(fp_image_get_width(image)), height = int(fp_image_get_height(image));
    const double ppmm = fp_image_get_ppmm(image);
    const int dpi = ppmm > 0 && std::isfinite(ppmm) && ppmm < 1000 ? int(std::lround(ppmm * 25.4)) : 0;
    // An image whose buffer is shorter than its shape claims is not read past its end.
    if (!data || width <= 0 || height <= 0 || gsize(width) * gsize(height) > length) return;
    reader.dpi = dpi;
    try {
      onImage(reader.id, width, height, data, dpi);
    } catch (const std::exception& e) {
      notice(QString::fromUtf8(e.what()));
    } catch (...) {
      notice(QStringLiteral("No se pudo procesar la imagen del lector"));
    }
  }

  static void renewCancellable(Entry& reader) {
    g_clear_object(&reader.cancellable);
    reader.cancellable = g_cancellable_new();
  }

  // Whether the reader may start a capture now.
  bool mayCapture(const Entry& reader) const {
    return wanted && !stopping && !reader.removed && !reader.callPending && !reader.pauseSource &&
           fp_device_is_open(reader.device);
  }

  static void capture(Entry& reader) {
    renewCancellable(reader);
    reader.callPending = true;
    reader.capturing = true;
    fp_device_capture(reader.device, TRUE, reader.cancellable, &State::captured, &reader);
  }

  void pause(Entry& reader, gint64 ms) {
    if (reader.pauseSource) g_source_remove(reader.pauseSource);
    reader.pauseSource = g_timeout_add(guint(ms), &State::pauseOver, &reader);
  }

  void add(FpDevice* device) {
    if (stopping || !fp_device_has_feature(device, FP_DEVICE_FEATURE_CAPTURE)) return;
    for (const auto& known : readers)
      if (known->device == device && !known->removed) return;
    auto reader = std::make_unique<Entry>();
    reader->owner = this;
    reader->device = FP_DEVICE(g_object_ref(device));
    reader->driver = QString::fromUtf8(fp_device_get_driver(device));
    reader->name = QString::fromUtf8(fp_device_get_name(device));
    reader->id = reader->driver + QLatin1Char(':') + QString::fromUtf8(fp_device_get_device_id(device));
    reader->lockKey = lockKey(device, reader->id);
    Entry& added = *reader;
    readers.push_back(std::move(reader));
    if (!open(added)) notice(textoLectorOcupado(added.name));
    changed();
  }

  // Takes the reader's lock and opens it; false when another program holds it.
  bool open(Entry& reader) {
    reader.lock = std::make_unique<ReaderLock>(reader.lockKey);
    reader.heldElsewhere = !reader.lock->ours();
    if (reader.heldElsewhere) {
      reader.lock.reset();
      return false;
    }
    reader.temperatureHandler =
        g_signal_connect(reader.device, "notify::temperature", G_CALLBACK(&State::temperatureChanged), &reader);
    renewCancellable(reader);
    reader.callPending = true;
    fp_device_open(reader.device, reader.cancellable, &State::opened, &reader);
    return true;
  }

  static void deviceAdded(FpContext*, FpDevice* device, gpointer data) {
    State& state = *static_cast<State*>(data);
    const size_t before = state.readers.size();
    state.add(device);
    // The readers found at the start are no news.
    if (!state.starting && state.readers.size() > before && !state.readers.back()->heldElsewhere)
      state.notice(textoLectorConectado(state.readers.back()->name));
  }

  static void deviceRemoved(FpContext*, FpDevice* device, gpointer data) {
    State& state = *static_cast<State*>(data);
    for (auto& reader : state.readers) {
      if (reader->device != device || reader->removed) continue;
      reader->removed = true;
      state.notice(textoLectorDesconectado(reader->name));
      if (reader->pauseSource) g_source_remove(reader->pauseSource);
      reader->pauseSource = 0;
      if (reader->callPending) g_cancellable_cancel(reader->cancellable);
      else state.closeRemoved(*reader);
    }
    state.changed();
  }

  // An unplugged reader with no call pending: closed when it is open, then forgotten.
  void closeRemoved(Entry& reader) {
    if (stopping) return;
    if (fp_device_is_open(reader.device)) {
      reader.callPending = true;
      fp_device_close(reader.device, nullptr, &State::closed, &reader);
      return;
    }
    if (!pruneSource) pruneSource = g_idle_add(&State::prune, this);
  }

  static gboolean prune(gpointer data) {
    State& state = *static_cast<State*>(data);
    state.pruneSource = 0;
    std::erase_if(state.readers, [](const std::unique_ptr<Entry>& reader) {
      if (!reader->removed || reader->callPending) return false;
      release(*reader);
      return true;
    });
    state.changed();
    return G_SOURCE_REMOVE;
  }

  static void release(Entry& reader) {
    if (reader.pauseSource) g_source_remove(reader.pauseSource);
    if (reader.temperatureHandler) g_signal_handler_disconnect(reader.device, reader.temperatureHandler);
    g_clear_object(&reader.cancellable);
    g_clear_object(&reader.device);
  }

  static void opened(GObject* source, GAsyncResult* result, gpointer data) {
    auto& reader = *static_cast<Entry*>(data);
    State& state = *reader.owner;
    reader.callPending = false;
    GError* error = nullptr;
    fp_device_open_finish(FP_DEVICE(source), result, &error);
    if (error && !isCancel(error) && !state.stopping && !reader.removed) {
      reader.openFailed = true;
      state.notice(QStringLiteral("No se pudo abrir el lector de huellas %1: %2")
                       .arg(reader.name, QString::fromUtf8(error->message)));
    }
    if (error) g_error_free(error);
    // A reader may finish opening although the open was cancelled: it is closed at the stop.
    if (reader.removed) state.closeRemoved(reader);
    else if (state.mayCapture(reader)) capture(reader);
    state.changed();
  }

  static void captured(GObject* source, GAsyncResult* result, gpointer data) {
    auto& reader = *static_cast<Entry*>(data);
    State& state = *reader.owner;
    reader.callPending = false;
    reader.capturing = false;
    GError* error = nullptr;
    FpImage* image = fp_device_capture_finish(FP_DEVICE(source), result, &error);
    if (image) {
      if (!state.stopping && !reader.removed) state.deliver(reader, image);
      g_object_unref(image);
    }
    if (state.stopping) {
      if (error) g_error_free(error);
      return;
    }
    if (reader.removed) {
      if (error) g_error_free(error);
      state.closeRemoved(reader);
      return state.changed();
    }
    if (error && g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_TOO_HOT)) {
      g_error_free(error);
      state.tooHot(reader);
      return state.changed();
    }
    const bool cancelled = error && isCancel(error);
    const bool retry = error && error->domain == FP_DEVICE_RETRY;
    const bool unplugged = error && g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_REMOVED);
    if (error && !cancelled) state.notice(errorText(error));
    if (error) g_error_free(error);
    if (!unplugged && error && !cancelled && !retry) state.pause(reader, kPauseAfterErrorMs);
    else if (!unplugged && state.mayCapture(reader)) capture(reader);
    state.changed();
  }

  // The reader refused to work: it says when it will be ready and waits until libfprint
  // reports it cooled down (or, should that report not come, tries again at that time).
  void tooHot(Entry& reader) {
    const gint64 now = g_get_monotonic_time();
    if (!reader.hotSinceUs) reader.hotSinceUs = now;
    const gint64 readyMs = std::max<gint64>(0, (reader.hotSinceUs + gint64(kSegundosEnfriamiento) * G_USEC_PER_SEC - now) / 1000);
    const QDateTime present = QDateTime::currentDateTime();
    notice(textoLectorCaliente(present.addMSecs(readyMs), present));
    pause(reader, readyMs + kHotRetryMarginMs);
  }

  static void temperatureChanged(FpDevice* device, GParamSpec*, gpointer data) {
    auto& reader = *static_cast<Entry*>(data);
    State& state = *reader.owner;
    if (state.stopping || reader.removed) return;
    const bool hot = fp_device_get_temperature(device) == FP_TEMPERATURE_HOT;
    if (hot && !reader.hotSinceUs) reader.hotSinceUs = g_get_monotonic_time();
    if (!hot && reader.hotSinceUs) {
      reader.hotSinceUs = 0;
      if (reader.pauseSource) g_source_remove(reader.pauseSource);
      reader.pauseSource = 0;
      if (state.wanted) state.notice(textoLectorFrio(reader.name));
      if (state.mayCapture(reader)) capture(reader);
    }
    state.changed();
  }

  static gboolean pauseOver(gpointer data) {
    auto& reader = *static_cast<Entry*>(data);
    reader.pauseSource = 0;
    State& state = *reader.owner;
    if (state.mayCapture(reader)) capture(reader);
    return G_SOURCE_REMOVE;
  }

  static void closed(GObject* source, GAsyncResult* result, gpointer data) {
    auto& reader = *static_cast<Entry*>(data);
    reader.callPending = false;
    GError* error = nullptr;
    fp_device_close_finish(FP_DEVICE(source), result, &error);
    if (error) g_error_free(error);
    if (reader.removed && !reader.owner->stopping) reader.owner->closeRemoved(reader);
  }

  void setCapturing(bool on) {
    wanted = on;
    for (auto& reader : readers) {
      if (on) {
        // A reader another program held may be free by now (that program ended).
        if (reader->heldElsewhere && !reader->removed) open(*reader);
        if (mayCapture(*reader)) capture(*reader);
        continue;
      }
      if (reader->capturing && reader->callPending) g_cancellable_cancel(reader->cancellable);
      // A pause after an error ends with the capture; a too-hot reader keeps its wait.
      if (reader->pauseSource && !reader->hotSinceUs) {
        g_source_remove(reader->pauseSource);
        reader->pauseSource = 0;
      }
    }
    changed();
  }

  QString stateText(const Entry& reader) const {
    if (reader.heldElsewhere) return QStringLiteral("En uso por otro programa");
    if (reader.openFailed) return QStringLiteral("No se pudo abrir");
    if (!fp_device_is_open(reader.device)) return reader.callPending ? QStringLiteral("Abriendo") : QStringLiteral("Cerrado");
    if (reader.hotSinceUs) return QStringLiteral("Caliente: se está enfriando");
    if (reader.capturing) return QStringLiteral("Esperando un dedo");
    return QStringLiteral("Listo");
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
    addedHandler = g_signal_connect(context, "device-added", G_CALLBACK(&State::deviceAdded), this);
    removedHandler = g_signal_connect(context, "device-removed", G_CALLBACK(&State::deviceRemoved), this);
    // Enumerating may announce the readers it finds as added: add() takes each reader once.
    starting = true;
    GPtrArray* devices = fp_context_get_devices(context);
    starting = false;
    for (guint i = 0; devices && i < devices->len; ++i) add(FP_DEVICE(g_ptr_array_index(devices, i)));
  }

  // False when a reader never answered: it may still call back, so nothing may be freed.
  bool stop() {
    stopping = true;
    if (context) {
      g_signal_handler_disconnect(context, addedHandler);
      g_signal_handler_disconnect(context, removedHandler);
    }
    if (pruneSource) g_source_remove(pruneSource);
    pruneSource = 0;
    for (auto& reader : readers) {
      if (reader->pauseSource) g_source_remove(reader->pauseSource);
      reader->pauseSource = 0;
      if (reader->cancellable) g_cancellable_cancel(reader->cancellable);
    }
    if (!waitForAnswers()) return false;
    for (auto& reader : readers) {
      if (!fp_device_is_open(reader->device)) continue;
      reader->callPending = true;
      fp_device_close(reader->device, nullptr, &State::closed, reader.get());
    }
    if (!waitForAnswers()) return false;
    for (auto& reader : readers) release(*reader);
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

void LibfprintReaders::setCapturing(bool capturing) { state_->setCapturing(capturing); }

int LibfprintReaders::capturing() const {
  int count = 0;
  for (const auto& reader : state_->readers)
    if (reader->capturing && reader->callPending && !reader->removed) ++count;
  return count;
}

std::vector<LibfprintReaders::Reader> LibfprintReaders::readers() const {
  std::vector<Reader> list;
  for (const auto& reader : state_->readers)
    if (!reader->removed)
      list.push_back({reader->id, reader->name, reader->driver, state_->stateText(*reader), reader->dpi, reader->heldElsewhere});
  return list;
}

void LibfprintReaders::setOnChange(std::function<void()> changed) { state_->onChange = std::move(changed); }

FpContext* LibfprintReaders::context() const { return state_->context; }

}  // namespace orq::imaging
