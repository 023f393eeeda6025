// The one-pass base64 decoding gives the bytes the lenient decoder gives on clean text (every
// length's padding, CRLF and LF folding), and declines any other text.
#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "exchange/CleanBase64.h"

namespace orq::exchange::mime {
namespace {

std::string folded(const QByteArray& encoded, const std::string& lineEnd, qsizetype width = 76) {
  std::string text;
  for (qsizetype at = 0; at < encoded.size(); at += width) text += encoded.mid(at, width).toStdString() + lineEnd;
  return text;
}

TEST(CleanBase64, DecodesCleanTextAsTheLenientDecoder) {
  for (int length = 0; length < 200; length += length < 8 ? 1 : 37) {
    QByteArray bytes;
    for (int i = 0; i < length; ++i) bytes += char((i * 151 + 7) % 256);
    const QByteArray encoded = bytes.toBase64();
    std::vector<std::string> texts = {encoded.toStdString(), folded(encoded, "\r\n"), folded(encoded, "\n")};
    // Lines that end inside a group of four letters (padding split over lines is left to the
    // lenient decoder, so only unpadded text here).
    if (length % 3 == 0) texts.insert(texts.end(), {folded(encoded, "\r\n", 77), folded(encoded, "\n", 3)});
    for (const std::string& text : texts) {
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
