// Putting a finger on libfprint's virtual image reader (the reader libfprint offers when the
// environment variable FP_VIRTUAL_IMAGE names a Unix socket): for the fingerpress program,
// the demo and the tests that capture through a real reader.
//
// How that reader behaves, as tried with libfprint 1.94:
// - It listens on the socket and serves one client at a time; a new connection closes the
//   previous one. A client sends two native 32-bit integers (width, height, each at most
//   5000) and then width × height grey bytes, top row first; on one connection it reads
//   image after image.
// - It reads a connection only while a capture is pending. But once it has read an image it
//   asks the same connection for the next one at once, while the program is still working on
//   the first capture (finding minutiae, starting the next capture); an image read then is
//   thrown away by libfprint (a critical log line, nothing for the program). Several images
//   on one connection therefore get lost.
// - A connection made while no capture is pending waits, unread, until the next capture.
// - When the client has shut its sending side, the reader's request for the next image finds
//   the end of the stream and the reader closes the connection.
// So each image goes on a connection of its own: connect, send, shut the sending side and
// wait until the reader closes the connection. The reader has then taken the image (the
// program receives it, or a retry when it found no minutiae in it), and the next
// connection is read only when the next capture is pending: ten in a row arrive one by one.
#pragma once

#include <QImage>
#include <QString>
#include <future>
#include <optional>

#include "tools/fingergen/SyntheticFinger.h"

namespace orq::fingerpress {

using fingergen::FingerImage;

inline constexpr int kMaxSide = 5000;             // the reader refuses larger images
inline constexpr int kDefaultTimeoutMs = 30000;   // for the reader to take one image

// Puts one image on the reader and waits until it has taken it. Blocks: never call it on the
// thread that runs the reader's program (its event loop must go on to read the image).
// Empty on success, otherwise why not.
QString pressFinger(const QString& socketPath, const FingerImage& image, int timeoutMs = kDefaultTimeoutMs);
// The same, on a thread of its own, for a test that runs the reader in its own event loop.
std::future<QString> pressFingerInBackground(const QString& socketPath, FingerImage image,
                                             int timeoutMs = kDefaultTimeoutMs);

// The grey levels of any image Qt reads.
FingerImage greyImage(const QImage& image);
// An image file: any format Qt reads, or a .raw file holding a square 8-bit grey image
// (rows top first, no header). Nothing, with `error` set, when it cannot be read.
std::optional<FingerImage> readImageFile(const QString& file, QString& error);
// Synthetic finger number n (any n; each has its own pattern and ridges), 500 × 500.
FingerImage syntheticFinger(int n);

}  // namespace orq::fingerpress
