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
  LibfprintReaders(ImageHandler onImage, NoticeHandler onNotice);
  // Cancels the pending captures and closes the readers, waiting for libfprint to finish
  // both, so that no callback reaches a freed object.
  ~LibfprintReaders();
  LibfprintReaders(const LibfprintReaders&) = delete;
  LibfprintReaders& operator=(const LibfprintReaders&) = delete;

  // Readers being opened or open (those that failed to open are no longer counted).
  int readerCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orq::imaging
