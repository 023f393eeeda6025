// The WSQ codec: the reference files, synthetic fingers of many sizes, the decomposition and
// the coding underneath, and files that are damaged or hostile.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "imaging/wsq/CoefficientCoder.h"
#include "imaging/wsq/Codec.h"
#include "imaging/wsq/Subbands.h"
#include "imaging/wsq/Wavelet.h"
#include "imaging/wsq/WsqError.h"
#include "tests/imaging/FingerFixtures.h"

namespace orq::wsq {
namespace {

using test::psnr;
class WsqReference : public test::WithReferenceFinger {};

// The decoder reproduces the standard decoder's output to within one grey level per pixel.
TEST_F(WsqReference, DecodesTheReferenceFileAsTheReferenceDecoderDoes) {
  const GreyImage image = decode(reference().wsq);
  ASSERT_EQ(image.width, 500);
  ASSERT_EQ(image.height, 500);
  EXPECT_EQ(image.ppi, 500);
  EXPECT_LE(test::largestDifference(image.pixels, reference().decoded), 1);
}

// At 0.75 the encoder spends about what the standard encoder spends, for the same quality.
TEST_F(WsqReference, EncodesAtTheReferenceEncodersSizeAndQuality) {
  const auto& original = reference().original;
  const auto ours = encode(original.data(), 500, 500, {});
  EXPECT_NEAR(double(ours.size()), double(reference().wsq.size()), 0.03 * double(reference().wsq.size()));
  const double theirs = psnr(original, reference().decoded);
  EXPECT_NEAR(psnr(original, decode(ours).pixels), theirs, 1.0);
}

struct SyntheticCase {
  int width;
  int height;
  fingergen::Pattern pattern;
  double leastPsnr;
};

// Every size, odd widths among them, decodes to its own size near the target rate. Small
// images carry the tables (about 0.8 KB) on few pixels, so only quality is asked of them,
// and less of it: their ridges are mostly detail.
TEST(WsqSynthetic, EncodesFingersOfEverySizeNearTheBitRate) {
  using fingergen::Pattern;
  const SyntheticCase cases[] = {{500, 500, Pattern::LeftLoop, 26}, {800, 750, Pattern::Whorl, 26},
                                 {257, 301, Pattern::Arch, 26},     {403, 517, Pattern::RightLoop, 26},
                                 {32, 45, Pattern::Whorl, 20},      {1001, 33, Pattern::Arch, 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto& finger = test::syntheticFinger(c.width, c.height, c.pattern);
    const auto file = encode(finger.pixels.data(), c.width, c.height, {});
    if (c.width * c.height >= 250 * 250) {
      EXPECT_LT(8.0 * double(file.size()) / (double(c.width) * c.height), 0.75 * 1.1);
    }
    const GreyImage back = decode(file);
    ASSERT_EQ(std::pair(back.width, back.height), std::pair(c.width, c.height));
    EXPECT_GT(psnr(finger.pixels, back.pixels), c.leastPsnr);
  }
}

TEST(WsqSynthetic, FlatImagesComeBackExactly) {
  for (uint8_t level : {0, 128, 255}) {
    const std::vector<uint8_t> flat(64 * 48, level);
    EXPECT_EQ(decode(encode(flat.data(), 64, 48, {})).pixels, flat) << int(level);
  }
}

TEST(WsqSynthetic, RefusesWhatItCannotEncode) {
  const std::vector<uint8_t> pixels(size_t(5000) * 5000, 128);
  EXPECT_THROW(encode(pixels.data(), 31, 100, {}), WsqError);
  EXPECT_THROW(encode(pixels.data(), 100, 20, {}), WsqError);
  EXPECT_THROW(encode(pixels.data(), 5000, 5000, {}), WsqError);
  EXPECT_THROW(encode(nullptr, 100, 100, {}), WsqError);
  for (double rate : {0.0, -1.0, 9.0, std::nan("")}) {
    EncodeOptions options;
    options.bitRate = rate;
    EXPECT_THROW(encode(pixels.data(), 100, 100, options), WsqError);
  }
}

// The 64 subbands cover every pixel exactly once, and every transform has two samples or
// more each way.
TEST(WsqDecomposition, SubbandsTileTheImage) {
  for (auto [w, h] : {std::pair{32, 32}, {33, 47}, {257, 301}, {500, 500}, {1001, 999}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const Decomposition d = decomposition(w, h);
    std::vector<int> covered(size_t(w) * h, 0);
    for (const Region& r : d.subbands)
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) covered[size_t(y) * w + x]++;
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
    for (const TransformNode& n : d.nodes) {
      EXPECT_GE(n.region.width, 2);
      EXPECT_GE(n.region.height, 2);
    }
  }
}

TEST(WsqDecomposition, ReconstructionUndoesDecomposition) {
  std::mt19937 random(7);
  for (auto [w, h] : {std::pair{32, 33}, {257, 301}, {64, 64}}) {
    std::vector<float> image(size_t(w) * h);
    for (float& v : image) v = float(random() % 256) - 128.0f;
    const auto original = image;
    const Decomposition d = decomposition(w, h);
    decompose(image, w, d);
    reconstruct(image, w, d);
    float worst = 0;
    for (size_t i = 0; i < image.size(); ++i) worst = std::max(worst, std::fabs(image[i] - original[i]));
    EXPECT_LT(worst, 2e-3f) << w << " x " << h;
  }
}

// Each kind of symbol (runs, values in the symbol, 8- and 16-bit escapes) comes back.
TEST(WsqCoefficients, EveryKindOfValueAndRunComesBack) {
  std::vector<int> values = {1, -1, 74, 75, -73, -74, 255, 256, -255, -256, 65535, -65535, 3};
  for (int run : {1, 100, 101, 255, 256, 65535, 65536, 70000}) {
    values.insert(values.end(), size_t(run), 0);
    values.push_back(run % 50 - 25 == 0 ? 7 : run % 50 - 25);
  }
  values.insert(values.end(), 300, 0);  // a block may end in a run
  SymbolFrequencies frequencies{};
  countSymbols(values, frequencies);
  const HuffmanTable table = buildTable(frequencies);
  std::vector<uint8_t> data;
  encodeBlock(values, table, data);
  data.push_back(0xFF);
  data.push_back(0xA1);
  std::vector<int> back;
  size_t position = 0;
  decodeBlock(data, position, HuffmanDecoder(table), back, values.size());
  EXPECT_EQ(back, values);
  EXPECT_EQ(position, data.size() - 2);
}

// Very skewed frequencies would give codes longer than 16 bits; they are limited, no code
// is all ones (which could pass for padding), and every code decodes to its symbol.
TEST(WsqCoefficients, HuffmanCodesStayWithinSixteenBits) {
  SymbolFrequencies frequencies{};
  uint64_t a = 1, b = 1;
  for (int s = 1; s <= 40; ++s, std::tie(a, b) = std::pair{b, a + b}) frequencies[s] = a;
  const HuffmanTable table = buildTable(frequencies);
  EXPECT_EQ(table.symbols.size(), 40u);
  const auto codes = codesOf(table);
  for (int s = 1; s <= 40; ++s) {
    ASSERT_GT(codes[s].length, 0);
    ASSERT_LE(codes[s].length, 16);
    EXPECT_NE(codes[s].bits, (1u << codes[s].length) - 1) << s;
  }
  std::vector<int> values;
  for (int s = 1; s <= 40; ++s) values.push_back(s);  // runs of 1..40 zeros, each one symbol
  std::vector<int> zeros;
  for (int s : values) zeros.insert(zeros.end(), size_t(s), 0), zeros.push_back(1);
  SymbolFrequencies used{};
  countSymbols(zeros, used);
  for (int s = 1; s <= 40; ++s) EXPECT_GT(used[s], 0u);
  std::vector<uint8_t> data;
  frequencies[181] = 1;  // the value 1
  const HuffmanTable withOnes = buildTable(frequencies);
  encodeBlock(zeros, withOnes, data);
  data.insert(data.end(), {0xFF, 0xA1});
  std::vector<int> back;
  size_t position = 0;
  decodeBlock(data, position, HuffmanDecoder(withOnes), back, zeros.size());
  EXPECT_EQ(back, zeros);
}

// Where each segment of a WSQ file starts (its marker), in file order.
std::vector<std::pair<unsigned, size_t>> segments(const std::vector<uint8_t>& f) {
  std::vector<std::pair<unsigned, size_t>> found;
  for (size_t i = 0; i + 1 < f.size(); ++i)
    if (f[i] == 0xFF && f[i + 1] >= 0xA0 && f[i + 1] <= 0xA8) found.emplace_back(0xFF00u | f[i + 1], i);
  return found;
}

size_t segmentAt(const std::vector<uint8_t>& f, unsigned marker, int nth = 0) {
  for (const auto& [m, at] : segments(f))
    if (m == marker && nth-- == 0) return at;
  ADD_FAILURE() << "no segment " << std::hex << marker;
  return 0;
}

TEST_F(WsqReference, EveryTruncationFailsWithAMessage) {
  const auto& file = reference().wsq;
  for (size_t n = 0; n < file.size(); n += (n < 800 ? 1 : 53)) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
    EXPECT_THROW(decode(cut), WsqError) << n << " bytes";
  }
}

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
  const char* message;
};

TEST_F(WsqReference, DamagedFilesFailWithAMessage) {
  const Damage cases[] = {
      {"no start", [](auto& f) { f[1] = 0xD8; }, "not a WSQ file"},
      {"unknown segment", [](auto& f) { f[segmentAt(f, 0xFFA8) + 1] = 0xC4; }, "unexpected marker FFC4"},
      {"tiny frame", [](auto& f) { f[segmentAt(f, 0xFFA2) + 8] = 0, f[segmentAt(f, 0xFFA2) + 9] = 16; }, "demasiado pequeña"},
      {"huge frame", [](auto& f) { std::fill_n(f.begin() + long(segmentAt(f, 0xFFA2)) + 6, 4, 0xFF); }, "demasiado grande"},
      {"two frames",
       [](auto& f) {
         const size_t at = segmentAt(f, 0xFFA2);
         f.insert(f.begin() + long(at), f.begin() + long(at), f.begin() + long(at) + 19);
       },
       "two frame headers"},
      {"other filters", [](auto& f) { f[segmentAt(f, 0xFFA4) + 10] ^= 0x10; }, "not the standard 9/7"},
      {"Huffman codes that do not fit",  // both 1-bit codes taken, yet codes of 3 bits
       [](auto& f) { f[segmentAt(f, 0xFFA6) + 5] = 2, f[segmentAt(f, 0xFFA6) + 7] -= 2; }, "more codes than fit"},
      {"undefined Huffman table", [](auto& f) { f[segmentAt(f, 0xFFA3) + 4] = 5; }, "table 5, which is not defined"},
      {"a subband left out", [](auto& f) { std::fill_n(f.begin() + long(segmentAt(f, 0xFFA5)) + 7, 6, 0); },
       "more values than the image has"},
      {"a block missing",
       [](auto& f) { f.erase(f.begin() + long(segmentAt(f, 0xFFA3, 2)), f.end() - 2); },
       "the image needs"},
      {"quantisation table too short", [](auto& f) { f[segmentAt(f, 0xFFA5) + 3] -= 6; }, ""},
  };
  for (const auto& c : cases) {
    auto file = reference().wsq;
    c.damage(file);
    try {
      decode(file);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const WsqError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// Random damage either still decodes to an image of the frame's size or fails with a
// message; under the sanitizers it also shows that nothing reads or writes out of bounds.
TEST_F(WsqReference, RandomDamageNeverGoesUnnoticedOrCrashes) {
  std::mt19937 random(11);
  for (int round = 0; round < 120; ++round) {
    auto file = reference().wsq;
    for (int flips = 1 + round % 4; flips > 0; --flips) file[random() % file.size()] ^= uint8_t(1 + random() % 255);
    try {
      const auto image = decode(file);
      EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height);
    } catch (const WsqError&) {
    }
  }
}

}  // namespace
}  // namespace orq::wsq
