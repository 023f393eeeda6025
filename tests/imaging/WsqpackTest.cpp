// The WSQPACK-shaped interface: buffers handed out and taken back, failures as null.
#include <gtest/gtest.h>

#include "imaging/wsq/WSQPACK.h"
#include "tests/imaging/FingerFixtures.h"

namespace orq {
namespace {

class WsqpackReference : public test::WithReferenceFinger {};

TEST_F(WsqpackReference, CompressesUncompressesAndFrees) {
  unsigned char* data = nullptr;
  int size = 0;
  ASSERT_EQ(WSQPACK_Compress(&data, &size, 0.75f, reference().original.data(), 500, 500, 8, 500, nullptr), 0);
  ASSERT_NE(data, nullptr);
  ASSERT_GT(size, 0);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0, depth = 0, ppi = 0, lossy = 0;
  ASSERT_EQ(WSQPACK_Uncompress(&pixels, &width, &height, &depth, &ppi, &lossy, data, size), 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(std::tie(width, height, depth, ppi, lossy), std::make_tuple(500, 500, 8, 500, 1));
  const std::vector<uint8_t> decoded(pixels, pixels + 250000);
  EXPECT_GT(test::psnr(reference().original, decoded), 27.0);
  WSQPACK_Free(&data);
  WSQPACK_Free(&pixels);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(pixels, nullptr);
  WSQPACK_Free(&pixels);  // twice is harmless
}

TEST(Wsqpack, FailuresLeaveANullPointer) {
  const std::vector<uint8_t> pixels(100 * 100, 90);
  unsigned char* data = reinterpret_cast<unsigned char*>(1);
  int size = 7;
  EXPECT_EQ(WSQPACK_Compress(&data, &size, 0.75f, pixels.data(), 100, 100, 16, 500, nullptr), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(WSQPACK_Compress(&data, &size, 0.75f, pixels.data(), 10, 10, 8, 500, nullptr), -1);
  EXPECT_EQ(data, nullptr);

  unsigned char* out = reinterpret_cast<unsigned char*>(1);
  int width = 0, height = 0;
  EXPECT_EQ(WSQPACK_Uncompress(&out, &width, &height, nullptr, nullptr, nullptr, pixels.data(), int(pixels.size())), -1);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(WSQPACK_Uncompress(&out, &width, &height, nullptr, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace orq
