// The WSQ codec for 8-bit grey images (rows top first, no padding): compression to a WSQ
// file in memory at a target bit rate, and decompression of one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orq::wsq {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width × height
  int ppi = -1;                 // pixels per inch when the file says, else -1
};

struct EncodeOptions {
  double bitRate = 0.75;  // target bits per pixel; the result comes out near or below it
  int ppi = 500;
  std::string comment;  // an extra comment segment when not empty
};

// Throws WsqError for an image outside the size limits of Subbands.h or a bit rate that is
// not above 0 and at most 8.
std::vector<uint8_t> encode(const uint8_t* pixels, int width, int height, const EncodeOptions& options);

// Throws WsqError for anything that is not a complete, consistent WSQ file.
GreyImage decode(std::span<const uint8_t> file);

}  // namespace orq::wsq
