// Finger images to and from WSQ: a WSQ file to a BMP file, decoding a stored finger (which
// consumes the WSQ file), compressing a bitmap in memory for the verification service, and
// converting a BMP file with the outside converter program `bmp2wsq`. Results come back as
// true/false and an error text; nothing here shows a message.
#pragma once

#include <QImage>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace orq {

// Decodes the WSQ file into an 8-bit grey BMP file; true when the BMP was written.
bool WsqABmp(const QString& wsq, const QString& bmp);

// `wsq` (trimmed; its extension must be ".wsq" in lower case) decoded into `bmp`, then
// deleted.
bool DecodificarWSQ(const QString& wsq, const QString& bmp, QString& error);

// The bitmap as WSQ data (bit rate 0.75, 500 pixels per inch) in `data` and `size`, to be
// released with WSQPACK_Free; a bitmap of width 0 gives none (null, false).
bool ComprimirWSQ(const QImage& bitmap, unsigned char*& data, int& size);

// Converts `bmp` to `wsq`, both named relative to the program folder `folder`, by running
// `converter` (see findBmp2wsq) hidden. A truncated or inconsistent bitmap is refused
// (the error says why) before the converter runs.
bool ConvertirAWSQ(const QString& folder, const QString& bmp, const QString& wsq, QString& error,
                   const QString& converter);

// Where the converter `bmp2wsq` is looked for, in this order: the program folder (any
// case, as an office installs it), beside the running program (an installation in one
// folder), the build tree's tools folder (a program run from build/app/), and where the
// installed package puts it (/usr/lib/orq-regional, /usr/bin).
QStringList bmp2wsqCandidates(const QString& programFolder, const QString& executableFolder);

// The converter found: the first candidate that is an executable file, and every place that
// was looked at (for the clerk's message when none was).
struct Bmp2wsqSearch {
  QString program;  // empty when no candidate is a program
  QStringList searched;
};
Bmp2wsqSearch findBmp2wsq(const QString& programFolder, const QString& executableFolder);
// The same for the running program (its folder, or none outside an application).
Bmp2wsqSearch findBmp2wsq(const QString& programFolder);
// The clerk's message for a converter found nowhere.
QString bmp2wsqMissing(const QStringList& searched);

// The stream's bytes from its start as base64 text in one line ending with CR LF (empty for
// an empty stream).
QString CodificarBase64(QIODevice& stream);

}  // namespace orq
