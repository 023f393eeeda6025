// Finger images to and from WSQ: a WSQ file to a BMP file, decoding a stored finger (which
// consumes the WSQ file), compressing a bitmap in memory for the verification service, and
// converting a BMP file with the outside converter program `bmp2wsq`. Results come back as
// true/false and an error text; nothing here shows a message.
#pragma once

#include <QImage>
#include <QIODevice>
#include <QString>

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
// `converter` (see bmp2wsqProgram) hidden. A truncated or inconsistent bitmap is refused
// (the error says why) before the converter runs.
bool ConvertirAWSQ(const QString& folder, const QString& bmp, const QString& wsq, QString& error,
                   const QString& converter);

// The converter program: `bmp2wsq` in the program folder when there is one, else the one
// installed beside the running program.
QString bmp2wsqProgram(const QString& folder);

// The stream's bytes from its start as base64 text in one line ending with CR LF (empty for
// an empty stream).
QString CodificarBase64(QIODevice& stream);

}  // namespace orq
