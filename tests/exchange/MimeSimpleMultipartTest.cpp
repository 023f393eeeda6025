// The quick reading of a plain multipart message: it yields the same parts, names, types and
// contents as the MIME library's own reading of the whole message, and it leaves every less
// plain shape (other line ends, odd boundary lines, nesting, no closing delimiter) to it.
#include <gtest/gtest.h>

#include <QByteArray>

#include "exchange/MimeMessage.h"
#include "exchange/MimeSimpleMultipart.h"

namespace orq::exchange::mime {
namespace {

// Every message built here opens with these headers. The body is multipart/mixed with the boundary
// "frontera", so each part starts after a "--frontera" line and the body closes with
// "--frontera--".
const std::string kHead = "From: central@orq-central.test\r\nSubject: CONTESTACION OFICIAL\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: multipart/mixed; boundary=\"frontera\"\r\n\r\n";

// The header block ends with an empty line, and the body is followed by CRLF. That CRLF is the
// line end just before the next delimiter, so it does not belong to the body.
std::string part(const std::string& header, const std::string& body) { return header + "\r\n\r\n" + body + "\r\n"; }

// The preamble sits between the header's empty line and the first delimiter. The epilogue follows
// the closing delimiter, so both are text the reading has to skip.
std::string message(const std::vector<std::string>& parts, const std::string& preamble = {},
                    const std::string& epilogue = {}) {
  std::string text = kHead + preamble;
  for (const std::string& p : parts) text += "--frontera\r\n" + p;
  return text + "--frontera--\r\n" + epilogue;
}

// The body has a "-- " signature line and a line that starts like the boundary but goes on with
// other letters. Neither line may end the part.
const std::string kText = part("Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable",
                               "Contestaci=F3n adjunta.\r\n-- \r\n--fronteriza no es un delimitador");
const std::string kData = part("Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                               "filename=\"resp.dat\"\r\nContent-Transfer-Encoding: base64",
                               QByteArray("[DATA]\r\nc_ped=5\r\n").toBase64().toStdString());
// The name is an encoded-word. toBase64 adds no line breaks, so the 3000 bytes become a single
// body line of 4000 characters.
const std::string kImage = part("Content-Type: image/tiff; name=\"=?iso-8859-1?Q?resp_a=F1o.tif?=\"\r\n"
                                "Content-Transfer-Encoding: base64",
                                QByteArray(3000, '\x7f').toBase64(QByteArray::Base64Encoding).toStdString());
// The file name is split into parameter sections, and the second section is percent-encoded. The
// quick reading must join and decode them to get the same name as the library.
const std::string kSectionedName = part("Content-Type: application/octet-stream\r\nContent-Disposition: attachment;\r\n"
                                        " filename*0=\"co\";\r\n filename*1*=%6Ef.dat",
                                        "[DATA]");

TEST(SimpleMultipart, ReadsAsTheLibraryReadsTheWholeMessage) {
  const std::pair<const char*, std::string> cases[] = {
      {"an answer", message({kText, kData, kImage})},
      {"a preamble and an epilogue", message({kData}, "Esto es un mensaje MIME.\r\n", "fin\r\n")},
      {"a file name in sections", message({kSectionedName, kData})},
      {"an empty body", message({"Content-Type: text/plain\r\n\r\n\r\n"})},
      {"a header without a blank line", message({"Content-Type: text/plain\r\n", kData})},
      {"no transfer encoding, 8bit, binary",
       message({part("Content-Type: text/plain; charset=utf-8", "Sin codificaci\xc3\xb3n"),
                part("Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit", "8 bits: a\xc3\xb1o"),
                part("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary", "\x01\x02")})},
  };
  for (const auto& [what, raw] : cases) {
    // A false result means the quick reading declined. Here every case must be taken, so a false
    // result fails the case at once.
    const auto quick = parseSimpleMultipart(raw, ScanMessageShape(raw));
    ASSERT_TRUE(quick) << what;
    auto library = std::make_shared<vmime::message>();
    library->parse(raw);
    EXPECT_EQ(readHeader(*quick->getHeader()).Subject, readHeader(*library->getHeader()).Subject) << what;
    EXPECT_EQ(readHeader(*quick->getHeader()).ContentType, readHeader(*library->getHeader()).ContentType) << what;
    // Leaf parts are compared index by index, so the quick reading must keep the library's part
    // order as well as its count.
    const auto quickParts = leafParts(quick), libraryParts = leafParts(library);
    ASSERT_EQ(quickParts.size(), libraryParts.size()) << what;
    for (size_t i = 0; i < quickParts.size(); ++i) {
      EXPECT_EQ(quickParts[i].filename, libraryParts[i].filename) << what << " " << i;
      EXPECT_EQ(quickParts[i].contentType, libraryParts[i].contentType) << what << " " << i;
      EXPECT_EQ(quickParts[i].attachment, libraryParts[i].attachment) << what << " " << i;
      EXPECT_EQ(partBytes(quickParts[i]), partBytes(libraryParts[i])) << what << " " << i;
      EXPECT_EQ(partText(quickParts[i]), partText(libraryParts[i])) << what << " " << i;
      const auto quickContents = quickParts[i].part->getBody()->getContents();
      const auto libraryContents = libraryParts[i].part->getBody()->getContents();
      // Encoded state, encoding name and raw length are checked as well as the decoded bytes. The
      // quick reading must therefore keep each body in the form and encoding the library keeps it.
      EXPECT_EQ(quickContents->isEncoded(), libraryContents->isEncoded()) << what << " " << i;
      EXPECT_EQ(quickContents->getEncoding().getName(), libraryContents->getEncoding().getName()) << what << " " << i;
      EXPECT_EQ(quickContents->getLength(), libraryContents->getLength()) << what << " " << i;
    }
  }
}

TEST(SimpleMultipart, LessPlainShapesLeftToTheLibrary) {
  std::string bareLf = message({kText, kData});
  // Only the first CRLF, the one ending the From line, becomes a bare LF. That one line end is
  // enough for the quick reading to decline.
  bareLf.replace(bareLf.find("\r\n"), 2, "\n");
  const std::pair<const char*, std::string> cases[] = {
      {"a bare LF", bareLf},
      {"a delimiter with trailing blanks", kHead + "--frontera \r\n" + kData + "--frontera--\r\n"},
      {"a line longer than a delimiter", message({kData + "--fronteraX\r\n"})},
      {"no closing delimiter", kHead + "--frontera\r\n" + kData},
      {"a delimiter after the closing one", message({kData}, {}, "--frontera\r\n" + kData)},
      {"a part without Content-Type", message({"\r\nsin cabecera\r\n", kData})},
      {"a nested multipart", message({part("Content-Type: multipart/alternative; boundary=\"A\"",
                                           "--A\r\n" + kText + "--A--"),
                                      kData})},
      {"no boundary parameter", "Content-Type: multipart/mixed\r\n\r\n--G\r\n" + kData + "--G--\r\n"},
      {"one part", "Subject: CONFIRMO\r\nContent-Type: text/plain\r\n\r\nhola\r\n"},
  };
  for (const auto& [what, raw] : cases) {
    // Each shape is declined by the quick reading. The full parse still reads it without throwing,
    // so declining only hands the message to the slower path.
    EXPECT_FALSE(parseSimpleMultipart(raw, ScanMessageShape(raw))) << what;
    EXPECT_NO_THROW(parseMessage(raw)) << what;
  }
}

}  // namespace
}  // namespace orq::exchange::mime
