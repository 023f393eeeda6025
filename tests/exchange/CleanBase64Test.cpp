// The one-pass base64 decoding gives the bytes the lenient decoder gives on clean text (every
// length's padding, CRLF and LF folding), and declines any other text.
#include <gtest/gtest.h>

#include <QByteArray>

#include "exchange/CleanBase64.h"

namespace orq::exchange::mime {
namespace {

std::string folded(const QByteArray& encoded, const std::string& lineEnd) {
  std::string text;
  for (qsizetype at = 0; at < encoded.size(); at += 76) text += encoded.mid(at, 76).toStdString() + lineEnd;
  return text;
}

TEST(CleanBase64, DecodesCleanTextAsTheLenientDecoder) {
  for (int length = 0; length < 200; length += length < 8 ? 1 : 37) {
    QByteArray bytes;
    for (int i = 0; i < length; ++i) bytes += char((i * 151 + 7) % 256);
    const QByteArray encoded = bytes.toBase64();
    for (const std::string& text : {encoded.toStdString(), folded(encoded, "\r\n"), folded(encoded, "\n")}) {
      const std::optional<std::string> decoded = decodeCleanBase64(text);
      ASSERT_TRUE(decoded) << text;
      EXPECT_EQ(*decoded, QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString()) << text;
    }
  }
}

TEST(CleanBase64, OtherTextLeftToTheLenientDecoder) {
  for (const char* text : {"QUJD RA==", "QUJD\tRA==", "QQ", "QQ=", "QQ=\r\n=", "QQ==QUJD", "====", "QUJD-_", "QUJ\x80"})
    EXPECT_FALSE(decodeCleanBase64(text)) << text;
}

}  // namespace
}  // namespace orq::exchange::mime
