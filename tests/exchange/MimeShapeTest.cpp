// The look at a raw message's structure before the MIME library parses it: real shapes are
// read as the library reads them and accepted, text that only looks like structure (inside
// a base64 body, or quoted in a text part) is not counted, and a message nested too deeply
// or holding too many parts is refused, also when it nests without a single boundary line.
#include <gtest/gtest.h>

#include <QByteArray>

#include "exchange/MimeMessage.h"
#include "exchange/MimeShape.h"
#include "tests/exchange/LibraryShape.h"
#include "tests/exchange/MailFixture.h"

namespace orq::exchange::mime {
namespace {

const std::string kHead = "From: central@orq-central.test\r\nSubject: CONFIRMO\r\nMIME-Version: 1.0\r\n";

std::string part(const std::string& header, const std::string& body) { return header + "\r\n\r\n" + body + "\r\n"; }

std::string multipart(const std::string& type, const std::string& boundary, const std::vector<std::string>& parts) {
  std::string text = "Content-Type: multipart/" + type + "; boundary=\"" + boundary + "\"\r\n\r\n";
  for (const std::string& p : parts) text += "--" + boundary + "\r\n" + p;
  return text + "--" + boundary + "--\r\n";
}

// Multipart bodies nested by Content-Type headers alone, without any boundary line.
std::string nestedWithoutBoundaryLines(int levels) {
  std::string text = kHead;
  for (int i = 0; i < levels; ++i) text += "Content-Type: multipart/mixed; boundary=\"Z\"\r\n\r\n";
  return text + "hola\r\n";
}

TEST(MessageShape, RealShapesAcceptedAndCountedAsTheLibraryReadsThem) {
  const std::string text = part("Content-Type: text/plain; charset=us-ascii", "Contestacion adjunta.");
  const std::string data = part("Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                                "filename=\"resp.dat\"\r\nContent-Transfer-Encoding: base64",
                                QByteArray("[DATA]\r\nc_ped=5\r\n").toBase64().toStdString());
  // A MIME message of 40 levels sent as a base64 attachment is one leaf part.
  const std::string hidden = part("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64",
                                  QByteArray::fromStdString(NestedMessage(40)).toBase64(QByteArray::Base64Encoding)
                                      .toStdString());
  // A text part quoting a message: its boundary lines belong to no open body.
  const std::string quoted = part("Content-Type: text/plain",
                                  "Mensaje original:\r\nContent-Type: multipart/mixed; boundary=\"Q\"\r\n\r\n--Q\r\n"
                                  "Content-Type: multipart/mixed; boundary=\"R\"\r\n\r\n--R\r\n--Q--\r\n-- \r\nfirma");
  const std::string html = part("Content-Type: text/html", "<p>hola</p>");
  const std::string image = part("Content-Type: image/png\r\nContent-ID: <logo>", "iVBORw0KGgo=");
  struct Case {
    const char* what;
    std::string raw;
    MessageShape expected;
  };
  const Case cases[] = {
      {"one part", kHead + "Content-Type: text/plain\r\n\r\nhola\r\n", {0, 0}},
      {"an answer", kHead + multipart("mixed", "B", {text, data}), {1, 2}},
      {"mixed > alternative > related",
       kHead + multipart("mixed", "M", {multipart("alternative", "A", {text, multipart("related", "R", {html, image})}),
                                        data}),
       {3, 6}},
      {"a nested message in a base64 body", kHead + multipart("mixed", "B", {text, hidden}), {1, 2}},
      {"boundary lines quoted in a text part", kHead + multipart("mixed", "B", {quoted, data}), {1, 2}},
      {"boundary in sections",
       kHead + "Content-Type: multipart/mixed;\r\n boundary*0=\"AB\";\r\n boundary*1*=%43D\r\n\r\n--ABCD\r\n" + text +
           "--ABCD--\r\n",
       {1, 1}},
      {"no boundary parameter: the first dash line", kHead + "Content-Type: multipart/mixed\r\n\r\n--G\r\n" + text +
                                                          "--G\r\n" + data + "--G--\r\n",
       {1, 2}},
      {"as deep as allowed", NestedMessage(kMostNestingLevels), {kMostNestingLevels, kMostNestingLevels}},
      {"as many parts as allowed", kHead + multipart("mixed", "B", std::vector<std::string>(kMostParts, text)),
       {1, kMostParts}},
  };
  for (const Case& c : cases) {
    const MessageShape shape = ScanMessageShape(c.raw);
    EXPECT_EQ(shape.depth, c.expected.depth) << c.what;
    EXPECT_EQ(shape.parts, c.expected.parts) << c.what;
    EXPECT_TRUE(MessageShapeRefusal(c.raw).isEmpty()) << c.what;
    vmime::message message;
    message.parse(c.raw);
    const MessageShape library = LibraryShape(message);
    EXPECT_EQ(library.depth, c.expected.depth) << c.what;
    EXPECT_EQ(library.parts, c.expected.parts) << c.what;
  }
}

TEST(MessageShape, TooDeepOrTooManyPartsRefusedBeforeTheLibraryReadsThem) {
  const std::string text = part("Content-Type: text/plain", "x");
  const std::pair<std::string, QString> cases[] = {
      {NestedMessage(kMostNestingLevels + 1), "El mensaje tiene partes MIME anidadas en más de 20 niveles: no se lee"},
      {NestedMessage(5000), "El mensaje tiene partes MIME anidadas en más de 20 niveles: no se lee"},
      {nestedWithoutBoundaryLines(5000), "El mensaje tiene partes MIME anidadas en más de 20 niveles: no se lee"},
      {kHead + multipart("mixed", "B", std::vector<std::string>(kMostParts + 1, text)),
       "El mensaje tiene más de 1000 partes MIME: no se lee"},
      // Lines the library might take for boundaries, whatever boundary it reads.
      {kHead + "Content-Type: text/plain\r\n\r\n" + [] {
         std::string lines;
         for (int i = 0; i <= kMostDashLines; ++i) lines += "--\r\n";
         return lines;
       }(),
       "El mensaje tiene más de 1000 partes MIME: no se lee"},
  };
  for (const auto& [raw, refusal] : cases) {
    EXPECT_EQ(MessageShapeRefusal(raw), refusal);
    try {
      parseMessage(raw);
      ADD_FAILURE() << "parsed: " << refusal.toStdString();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), refusal);
    }
  }
  // The library itself does go that deep on a message without boundary lines.
  vmime::message message;
  message.parse(nestedWithoutBoundaryLines(kMostNestingLevels + 1));
  EXPECT_EQ(LibraryShape(message).depth, kMostNestingLevels + 1);
}

}  // namespace
}  // namespace orq::exchange::mime
