// The attached fingerprint readers, through libfprint: every reader that can deliver images
// is opened and kept capturing, capture after capture, for the lifetime of the object. The
// work runs on GLib's default main context, which Qt's event loop runs, so the handlers are
// called on the window thread. This header keeps libfprint's own headers out of its users.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace orq::imaging {

class LibfprintReaders {
 public:
  // One image: the reader's identity, width × height grey bytes (top row first, no padding)
  // and the reader's resolution in dots per inch (0 when it does not say).
  using ImageHandler = std::function<void(const QString& readerId, int width, int height,
                                          const uint8_t* pixels, int dpi)>;
  // A retry or error a reader reported, in Spanish, for the clerk.
  using NoticeHandler = std::function<void(const QString& text)>;

  // Opens the readers; a reader that fails to open is skipped, none at all is no error.
  // Looking for readers runs GLib's main context (and so Qt's events) for a moment.
  LibfprintReaders(ImageHandler onImage, NoticeHandler onNotice);
  // Cancels the pending captures and closes the readers, running the main context until
  // libfprint has finished both (at most a few seconds), so that no callback reaches a freed
  // object; a reader that never answers is left alive rather than freed under it.
  ~LibfprintReaders();
  LibfprintReaders(const LibfprintReaders&) = delete;
  LibfprintReaders& operator=(const LibfprintReaders&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orq::imaging
