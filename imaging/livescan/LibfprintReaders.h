// The attached fingerprint readers, through libfprint: every reader that can deliver images
// is opened when the object is made or when it is plugged in later, and closed when it is
// unplugged or the object goes. A reader captures (capture after capture) only while
// capturing is asked for: a capture waiting for a finger counts as work for libfprint's
// thermal protection, which stops a reader that works for minutes on end. The work runs on
// GLib's default main context, which Qt's event loop runs, so the handlers are called on the
// window thread. This header keeps libfprint's own headers out of its users.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

typedef struct _FpContext FpContext;

namespace orq::imaging {

class LibfprintReaders {
 public:
  // One image: the reader's identity, width × height grey bytes (top row first, no padding)
  // and the reader's resolution in dots per inch (0 when it does not say).
  using ImageHandler = std::function<void(const QString& readerId, int width, int height,
                                          const uint8_t* pixels, int dpi)>;
  // A retry, an error, a reader that came, went or is too hot, in Spanish, for the clerk.
  using NoticeHandler = std::function<void(const QString& text)>;

  // What a set-up program shows of a reader.
  struct Reader {
    QString id;      // driver:device, as images name their reader
    QString name;    // libfprint's name of the model
    QString driver;
    QString estado;  // in Spanish: "Abriendo", "Listo", "Capturando", ...
    int dpi = 0;     // of its last image; 0 before the first
    bool heldElsewhere = false;  // another program holds it
  };

  // Opens the readers; a reader that fails to open, or that another program holds, is
  // skipped with a notice (and one held is tried again when capturing is next asked for); none at all is no error. Looking for readers runs GLib's main
  // context (and so Qt's events) for a moment.
  LibfprintReaders(ImageHandler onImage, NoticeHandler onNotice);
  // Cancels the pending captures and closes the readers, running the main context until
  // libfprint has finished both (at most a few seconds), so that no callback reaches a freed
  // object; a reader that never answers is left alive rather than freed under it.
  ~LibfprintReaders();
  LibfprintReaders(const LibfprintReaders&) = delete;
  LibfprintReaders& operator=(const LibfprintReaders&) = delete;

  // Starts capturing on every open reader (and opens a reader another program held, when it
  // is free now), or cancels every pending capture.
  void setCapturing(bool capturing);
  // How many readers have a capture waiting for a finger.
  int capturing() const;
  std::vector<Reader> readers() const;
  // `changed` is called after any change of readers() (a reader came, went, opened or
  // changed state).
  void setOnChange(std::function<void()> changed);

  // libfprint's context, whose device-added and device-removed signals this object follows.
  FpContext* context() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orq::imaging
