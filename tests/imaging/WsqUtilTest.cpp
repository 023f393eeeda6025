// Finger files to and from WSQ: decoding a stored finger, compressing in memory, the outside
// converter bmp2wsq (and wsq2bmp) as programs.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/FileNames.h"
#include "imaging/fingers/WSQUtil.h"
#include "imaging/wsq/Codec.h"
#include "imaging/wsq/WSQPACK.h"
#include "tests/imaging/FingerFixtures.h"
#include "tests/support/TempFolder.h"

namespace orq {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Gives an empty vector when Qt cannot load the file, so comparisons then fail instead of reading
// pixels that are not there.
std::vector<uint8_t> bmpPixels(const fs::path& file) {
  const QImage image(nameOf(file));
  return image.isNull() ? std::vector<uint8_t>() : greyPixels(image);
}

// The fixture has the same name as the function under test. That is why the test body has to call
// orq::DecodificarWSQ with its namespace.
class DecodificarWSQ : public test::WithReferenceFinger {
 protected:
  test::TempFolder folder;
};

// Three refusals, each with its exact message: a source that does not exist; "dedo1.WSQ", whose
// upper-case extension is refused, so the check on the extension heeds case; and a file whose
// bytes are not WSQ, named in full in the error.
TEST_F(DecodificarWSQ, RefusesWhatItCannotDecode) {
  writeFile(folder / "dedo1.WSQ", std::string(reference().wsq.begin(), reference().wsq.end()));
  writeFile(folder / "dedo2.wsq", "not a WSQ file");
  struct Case {
    const char* wsq;
    QString error;
  };
  const Case cases[] = {{"dedo9.wsq", "ERROR: No existe archivo origen"},
                        {"dedo1.WSQ", "ERROR: El archivo origen debe tener extensión wsq"},
                        {"dedo2.wsq", "No se pudo convertir el archivo: " + nameOf(folder / "dedo2.wsq")}};
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(orq::DecodificarWSQ(nameOf(folder / c.wsq), nameOf(folder / "dedo.bmp"), error)) << c.wsq;
    EXPECT_EQ(error, c.error);
  }
  // What was refused is still there.
  EXPECT_TRUE(fs::exists(folder / "dedo1.WSQ"));
  EXPECT_TRUE(fs::exists(folder / "dedo2.wsq"));
  // A refused conversion writes no bitmap.
  EXPECT_FALSE(fs::exists(folder / "dedo.bmp"));
}

// The test expects the spaces around the source name to be trimmed, the WSQ to be deleted after
// decoding, and "DEDO1.BMP" to be replaced by "dedo1.bmp" even though the case of the names
// differs.
TEST_F(DecodificarWSQ, DecodesIntoTheBmpAndDeletesTheWsq) {
  writeFile(folder / "dedo1.wsq", std::string(reference().wsq.begin(), reference().wsq.end()));
  writeFile(folder / "DEDO1.BMP", "an old picture");  // replaced, whatever the case of its name
  QString error;
  ASSERT_TRUE(orq::DecodificarWSQ("  " + nameOf(folder / "dedo1.wsq") + " ", nameOf(folder / "dedo1.bmp"), error)) << error.toStdString();
  EXPECT_FALSE(fs::exists(folder / "dedo1.wsq"));
  EXPECT_FALSE(fs::exists(folder / "DEDO1.BMP"));
  // The bitmap must match the reference decoder to within one grey level.
  EXPECT_LE(test::largestDifference(bmpPixels(folder / "dedo1.bmp"), reference().decoded), 1);
}

// Builds an indexed 8-bit bitmap with the identity grey palette. Rows are copied one by one
// because QImage pads each scan line to four bytes, and 403 is not a multiple of four.
TEST(ComprimirWSQ, CompressesAnEightBitBitmap) {
  const auto& finger = test::syntheticFinger(403, 517, fingergen::Pattern::RightLoop);
  QImage bitmap(finger.width, finger.height, QImage::Format_Indexed8);
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
  bitmap.setColorTable(grey);
  for (int r = 0; r < finger.height; ++r) std::memcpy(bitmap.scanLine(r), finger.pixels.data() + size_t(r) * finger.width, size_t(finger.width));

  // ComprimirWSQ allocates the buffer and WSQPACK_Free releases it. On failure the function must
  // leave data null and size 0.
  unsigned char* data = nullptr;
  int size = 0;
  ASSERT_TRUE(ComprimirWSQ(bitmap, data, size));
  const auto image = wsq::decode({data, size_t(size)});
  WSQPACK_Free(&data);
  EXPECT_EQ(std::pair(image.width, image.height), std::pair(403, 517));
  EXPECT_EQ(image.ppi, 500);
  EXPECT_GT(test::psnr(finger.pixels, image.pixels), 26.0);

  // A null QImage is refused, and both outputs are reset.
  EXPECT_FALSE(ComprimirWSQ(QImage(), data, size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
}

// Every Converter test starts with a 500 × 500 grey finger in "DEDO4.BMP", upper case.
class Converter : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& finger = test::syntheticFinger(500, 500);
    ASSERT_TRUE(writeGreyBmp(finger.pixels.data(), 500, 500, folder / "DEDO4.BMP"));
  }
  test::TempFolder folder;
};

TEST_F(Converter, ConvertirAWSQRunsTheConverterOnFolderFiles) {
  QString error;
  // The source is asked for as " dedo4.bmp ", with spaces and in lower case. ConvertirAWSQ is
  // expected to find "DEDO4.BMP" all the same and write "dedo4.wsq" in the same folder.
  ASSERT_TRUE(ConvertirAWSQ(nameOf(folder.path()), " dedo4.bmp ", "dedo4.wsq", error, BMP2WSQ_PATH)) << error.toStdString();
  const auto file = readFile(folder / "dedo4.wsq");
  const auto image = wsq::decode({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
  EXPECT_GT(test::psnr(test::syntheticFinger(500, 500).pixels, image.pixels), 26.0);
}

// A stale "dedo5.wsq" is planted. It must be gone after the failed runs, because it is removed
// before the converter runs.
TEST_F(Converter, ConvertirAWSQReportsWhatWentWrong) {
  writeFile(folder / "dedo5.wsq", "left from before");
  struct Case {
    const char* bmp;
    QString converter;
    QString error;
  };
  // The second case names a converter path that does not exist. Its error names the target file,
  // not the program.
  const Case cases[] = {{"dedo9.bmp", BMP2WSQ_PATH, "ERROR: No existe archivo origen"},
                        {"dedo4.bmp", nameOf(folder / "no-such-converter"), "ERROR: No se pudo generar dedo5.wsq"}};
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(ConvertirAWSQ(nameOf(folder.path()), c.bmp, "dedo5.wsq", error, c.converter)) << c.bmp;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_FALSE(fs::exists(folder / "dedo5.wsq"));  // the old one went before the failed run
}

// The converter is looked for in the program folder (any case), beside the program, in the
// build tree's tools folder and where the package installs it; when it is nowhere, every
// place looked at is named.
TEST_F(Converter, TheConverterIsFoundWhereTheBuildOrAnInstallationPutsIt) {
  // A scratch tree with an app folder and a tools/bmp2wsq folder. Its paths fill the expected
  // search list, in the order findBmp2wsq is expected to look.
  test::TempFolder build;
  fs::create_directories(build / "app");
  fs::create_directories(build / "tools" / "bmp2wsq");
  const QString app = nameOf(build / "app");
  const QStringList expected{nameOf(fs::absolute(folder / "bmp2wsq")), nameOf(build / "app" / "bmp2wsq"),
                             nameOf(build / "tools" / "bmp2wsq" / "bmp2wsq"), "/usr/lib/orq-regional/bmp2wsq",
                             "/usr/bin/bmp2wsq"};
  const Bmp2wsqSearch none = findBmp2wsq(nameOf(folder.path()), app);
  EXPECT_EQ(none.searched, expected);
  // If a converter is installed system-wide, the rest of this test cannot tell the places apart,
  // so it stops here.
  ASSERT_TRUE(none.program.isEmpty()) << "a converter is installed system-wide: " << none.program.toStdString();
  EXPECT_EQ(bmp2wsqMissing(none.searched), "ERROR: No se encontró el conversor bmp2wsq; se buscó en: " + expected.join(", "));

  // A file that is not a program is passed over; then the build tree's, beside the program's
  // and the program folder's win, each over the ones after it.
  writeFile(build / "tools" / "bmp2wsq" / "bmp2wsq", "not a program");
  // A plain file without program rights in the build tree does not count as the converter.
  EXPECT_TRUE(findBmp2wsq(nameOf(folder.path()), app).program.isEmpty());
  // The places are filled from the lowest priority up, so each new copy must win over the ones
  // already placed. "BMP2WSQ" in upper case shows that the program folder is searched whatever the
  // case.
  for (const fs::path& place : {build / "tools" / "bmp2wsq" / "bmp2wsq", build / "app" / "bmp2wsq", folder / "BMP2WSQ"}) {
    // BMP2WSQ_PATH is the converter built with the tests; copy_file keeps its program rights.
    fs::copy_file(BMP2WSQ_PATH, place, fs::copy_options::overwrite_existing);
    EXPECT_EQ(findBmp2wsq(nameOf(folder.path()), app).program, nameOf(fs::absolute(place)));
  }
}

// The two programs from the command line: round trip, and clear failures.
TEST_F(Converter, Bmp2wsqAndWsq2bmpFromTheCommandLine) {
  // Waits with no timeout and returns the exit code with stderr decoded as UTF-8.
  auto run = [](const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return std::pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
  };
  // A round trip through both programs must keep the finger above 26 dB.
  EXPECT_EQ(run(BMP2WSQ_PATH, {nameOf(folder / "dedo4.bmp"), nameOf(folder / "d.wsq")}).first, 0);
  EXPECT_EQ(run(WSQ2BMP_PATH, {nameOf(folder / "d.wsq"), nameOf(folder / "d.bmp")}).first, 0);
  EXPECT_GT(test::psnr(test::syntheticFinger(500, 500).pixels, bmpPixels(folder / "d.bmp")), 26.0);

  // A few bytes that are not a valid WSQ file. wsq2bmp reports a missing frame header, and
  // bmp2wsq, given it as a bitmap, names the file.
  writeFile(folder / "bad.wsq", "\xFF\xA0\xFF\xA1");
  struct Case {
    QString program;
    QStringList args;
    int exitCode;
    QString message;
  };
  // Usage errors exit with 2; files that cannot be opened or read exit with 1.
  const Case cases[] = {{BMP2WSQ_PATH, {"one"}, 2, "uso: bmp2wsq BMP WSQ"},
                        {BMP2WSQ_PATH, {nameOf(folder / "none.bmp"), nameOf(folder / "x.wsq")}, 1, "no se puede abrir"},
                        {BMP2WSQ_PATH, {nameOf(folder / "bad.wsq"), nameOf(folder / "x.wsq")}, 1, "bad.wsq"},
                        {WSQ2BMP_PATH, {}, 2, "uso: wsq2bmp WSQ BMP"},
                        {WSQ2BMP_PATH, {nameOf(folder / "none.wsq"), nameOf(folder / "x.bmp")}, 1, "no se puede abrir"},
                        {WSQ2BMP_PATH, {nameOf(folder / "bad.wsq"), nameOf(folder / "x.bmp")}, 1, "lacks its frame header"}};
  for (const auto& c : cases) {
    const auto [code, message] = run(c.program, c.args);
    EXPECT_EQ(code, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
  }
  // No failed run leaves an output file behind.
  EXPECT_FALSE(fs::exists(folder / "x.wsq"));
  EXPECT_FALSE(fs::exists(folder / "x.bmp"));
}

// A bitmap cut short or whose header contradicts itself is refused, by the converter (exit 1,
// the reason on stderr, no WSQ) and by ConvertirAWSQ (the reason in its error), never
// compressed into a finger of made-up pixels.
TEST_F(Converter, TruncatedOrInconsistentBitmapsAreRefused) {
  // 400 × 500 at 8 bits gives rows of 400 bytes with no padding, so 200,000 pixel bytes. They
  // follow 14 + 40 header bytes and a 1024-byte palette, which is 14 + 1064. Keeping 1000 of them
  // leaves 199,000 missing.
  const auto& finger = test::syntheticFinger(400, 500);
  ASSERT_TRUE(writeGreyBmp(finger.pixels.data(), 400, 500, folder / "sound.bmp"));
  const std::string sound = readFile(folder / "sound.bmp");
  // Overwrites bytes little-endian at a BMP header offset. The offsets used below are 18 width, 22
  // height, 10 pixel offset, 28 bits per pixel (two bytes) and 46 colours used.
  const auto with = [&sound](size_t at, uint32_t value, int bytes = 4) {
    std::string changed = sound;
    for (int i = 0; i < bytes; ++i) changed[at + i] = char(value >> (8 * i));
    return changed;
  };
  struct Case {
    const char* what;
    std::string bytes;
    QString reason;
  };
  const Case cases[] = {
      {"1,000 of its 200,000 pixel bytes", sound.substr(0, 14 + 1064 + 1000),
       "el BMP está truncado: faltan 199000 de sus 200000 bytes de píxeles"},
      {"taller than its rows", with(22, 900), "el BMP está truncado"},
      {"header cut", sound.substr(0, 30), "la cabecera del BMP está incompleta"},
      {"pixels past the end", with(10, uint32_t(sound.size()) + 1), "el BMP ubica sus píxeles fuera del archivo"},
      {"7 bits per pixel", with(28, 7, 2), "el BMP declara 1 planos de 7 bits por píxel"},
      {"300 colours in 8 bits", with(46, 300), "el BMP declara 300 colores para 8 bits por píxel"},
      {"no width", with(18, 0), "el BMP declara un tamaño imposible (0 x 500)"},
      {"not a BMP", "GIF89a" + sound.substr(6), "no es un archivo BMP"},
  };
  // Each damaged file is checked twice: through the converter program and through ConvertirAWSQ.
  // ConvertirAWSQ puts its own prefix before the same reason.
  for (const Case& c : cases) {
    writeFile(folder / "bad.bmp", c.bytes);
    QProcess converter;
    converter.start(BMP2WSQ_PATH, {nameOf(folder / "bad.bmp"), nameOf(folder / "bad.wsq")});
    converter.waitForFinished(-1);
    EXPECT_EQ(converter.exitCode(), 1) << c.what;
    EXPECT_TRUE(QString::fromLocal8Bit(converter.readAllStandardError()).contains(c.reason)) << c.what;
    EXPECT_FALSE(fs::exists(folder / "bad.wsq")) << c.what;
    QString error;
    EXPECT_FALSE(ConvertirAWSQ(nameOf(folder.path()), "bad.bmp", "bad.wsq", error, BMP2WSQ_PATH)) << c.what;
    EXPECT_TRUE(error.startsWith("ERROR: El archivo origen no es un BMP válido: " + c.reason)) << error.toStdString();
  }
  // The sound bitmap still converts with the same folder and converter, so each failure above
  // comes from its damage.
  QString error;
  EXPECT_TRUE(ConvertirAWSQ(nameOf(folder.path()), "sound.bmp", "sound.wsq", error, BMP2WSQ_PATH)) << error.toStdString();
}

// A BMP file of `bits` bits per pixel, 61 × 47, built byte by byte so that every kind the
// converter meets can be made: palettes grey or coloured (shorter than the bits allow, so that
// some indices fall past them), rows stored top first, the rarer headers, run-length coded
// pixels, bit fields.
struct BmpKind {
  // Written into the test name and the failure messages.
  const char* what;
  int bits;
  // 12 is the old core header; 40, 108 and 124 are the longer info headers.
  int headerSize = 40;
  bool grey = true;
  bool topFirst = false;
  // With 0, the palette gets all 1 << bits entries; any other number shortens it.
  int colours = 0;
  // 0 is uncompressed, 1 is run-length coding of 8-bit pixels, 3 is bit fields with colour masks.
  int compression = 0;
};

std::string bmpOf(const BmpKind& kind) {
  constexpr int w = 61, h = 47;
  const auto le = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
    return out;
  };
  const bool core = kind.headerSize == 12;
  std::string palette;
  // Only 8 bits or fewer have a palette. For example, 4 bits with colours 0 gives 16 entries.
  const int entries = kind.bits <= 8 ? (kind.colours ? kind.colours : 1 << kind.bits) : 0;
  for (int i = 0; i < entries; ++i) {
    // Spreads an even grey ramp over the entries: with 16 entries, entry i is i × 17.
    const int grey = i * 255 / std::max(1, entries - 1);
    palette += kind.grey ? std::string(3, char(grey)) : std::string{char(i * 37), char(i * 91), char(255 - i * 13)};
    // Core headers use three-byte palette entries; the others add a fourth, reserved byte.
    if (!core) palette += '\0';
  }
  // Rows are padded to a multiple of four bytes. At 24 bits, 61 pixels take 183 bytes, and (1464 +
  // 31) / 32 × 4 = 184.
  const int stride = (w * kind.bits + 31) / 32 * 4;
  std::string pixels;
  for (int row = 0; row < h; ++row) {
    // Rows are written bottom first unless topFirst is set, so y is the row's place in the image.
    const int y = kind.topFirst ? row : h - 1 - row;
    if (kind.compression == 1) {  // one coded run a row, then the end of the row
      // Each row is a single run: 61 pixels of index y × 9, then the two-byte end of row.
      pixels += {char(w), char(y * 9), 0, 0};
      continue;
    }
    std::string line(size_t(stride), '\0');
    for (int x = 0; x < w; ++x) {
      // With a short palette, v % (colours + 3) yields indices up to two past its last entry.
      const int v = (x * 7 + y * 13) % 256;
      const std::string colour = kind.grey ? std::string(3, char(v)) : std::string{char(v), char(v * 3), char(v * 5)};
      switch (kind.bits) {
        // One bit per pixel, most significant bit first, in a checkerboard.
        case 1: line[x / 8] = char(line[x / 8] | ((x + y) % 2) << (7 - x % 8)); break;
        // Two pixels per byte, the first in the high nibble.
        case 4: line[x / 2] = char(line[x / 2] | (v % 16) << (x % 2 ? 0 : 4)); break;
        case 8: line[x] = char(kind.colours ? v % (kind.colours + 3) : v); break;
        case 16: line.replace(size_t(2 * x), 2, le(uint32_t(v * 131), 2)); break;
        case 24: line.replace(size_t(3 * x), 3, colour); break;
        case 32: line.replace(size_t(4 * x), 4, colour + char(255)); break;
      }
    }
    pixels += line;
  }
  // The end-of-bitmap code closes the run-length data.
  if (kind.compression == 1) pixels += {0, 1};
  // A negative height marks rows stored top first. 19685 pixels per metre is 500 dpi. The core
  // header holds width and height in two bytes each.
  std::string header = core ? le(12, 4) + le(w, 2) + le(h, 2) + le(1, 2) + le(uint32_t(kind.bits), 2)
                            : le(uint32_t(kind.headerSize), 4) + le(w, 4) + le(uint32_t(kind.topFirst ? -h : h), 4) +
                                  le(1, 2) + le(uint32_t(kind.bits), 2) + le(uint32_t(kind.compression), 4) +
                                  le(uint32_t(pixels.size()), 4) + le(19685, 4) + le(19685, 4) +
                                  le(uint32_t(kind.colours), 4) + le(0, 4);
  // Longer headers are filled out with zeros to their declared size.
  header.resize(size_t(kind.headerSize), '\0');
  // The masks are 5-6-5 for 16 bits and 8-8-8 for 32.
  if (kind.compression == 3)  // the colour masks follow the header
    header += kind.bits == 16 ? le(0xF800, 4) + le(0x07E0, 4) + le(0x001F, 4) : le(0xFF0000, 4) + le(0xFF00, 4) + le(0xFF, 4);
  // The pixels start after the 14-byte file header, the info header with any masks, and the
  // palette.
  const size_t offset = 14 + header.size() + palette.size();
  return "BM" + le(uint32_t(offset + pixels.size()), 4) + le(0, 4) + le(uint32_t(offset), 4) + header + palette + pixels;
}

// The converter reads the common kinds itself and leaves the others to its Qt reader: either
// way its WSQ file is the one the program's own reading of the bitmap compresses to.
TEST_F(Converter, EveryKindOfBitmapCompressesAsTheProgramReadsIt) {
  // Positional fields follow BmpKind: what, bits, headerSize, grey, topFirst, colours,
  // compression.
  const BmpKind kinds[] = {
      {"8-bit grey", 8},
      {"8-bit grey, rows top first", 8, 40, true, true},
      {"8-bit colours", 8, 40, false},
      {"8-bit, 100 colours and indices past them", 8, 40, false, false, 100},
      {"8-bit, 108-byte header", 8, 108},
      {"8-bit colours, 124-byte header", 8, 124, false},
      {"8-bit colours, 12-byte header", 8, 12, false},
      {"4-bit colours", 4, 40, false},
      {"4-bit grey, rows top first", 4, 40, true, true},
      {"1-bit grey", 1},
      {"1-bit colours", 1, 40, false},
      {"24-bit grey", 24},
      {"24-bit grey, rows top first", 24, 40, true, true},
      {"24-bit grey, 108-byte header", 24, 108},
      {"24-bit colours", 24, 40, false},
      {"32-bit grey", 32},
      {"32-bit colours", 32, 40, false},
      {"16-bit", 16},
      {"8-bit run-length coded", 8, 40, false, false, 0, 1},
      {"16-bit bit fields", 16, 40, true, false, 0, 3},
      {"32-bit colour bit fields", 32, 40, false, false, 0, 3},
  };
  for (const BmpKind& kind : kinds) {
    const std::string bytes = bmpOf(kind);
    writeFile(folder / "kind.bmp", bytes);
    QImage image;
    // The expected file comes from Qt decoding these same bytes, greyPixels, and wsq::encode with
    // default options. The converter's output must match it byte for byte.
    ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(bytes), "BMP")) << kind.what;
    const std::vector<uint8_t> grey = greyPixels(image);
    const std::vector<uint8_t> expected = wsq::encode(grey.data(), image.width(), image.height(), {});
    QProcess converter;
    converter.start(BMP2WSQ_PATH, {nameOf(folder / "kind.bmp"), nameOf(folder / "kind.wsq")});
    converter.waitForFinished(-1);
    EXPECT_EQ(converter.exitCode(), 0) << kind.what << ": " << converter.readAllStandardError().toStdString();
    EXPECT_EQ(readFile(folder / "kind.wsq"), std::string(expected.begin(), expected.end())) << kind.what;
  }
}

}  // namespace
}  // namespace orq
