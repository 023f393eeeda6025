// The entry of bmp2wsq's Qt reader (the module bmp2wsq_qt.so beside the program), for the BMP
// kinds the converter does not read itself: run-length coded, bit fields, 1 or 16 bits,
// coloured pixels, the rarer headers.
#pragma once

#include <cstddef>

extern "C" {
// The grey levels (rows top first, no padding) of the BMP file image `bytes` as Qt reads it
// and greyPixels converts it, in a buffer from malloc the caller frees; null when Qt cannot
// read the file.
unsigned char* orqBmpGreyLevels(const unsigned char* bytes, size_t size, int* width, int* height);
}

// The name bmp2wsq looks the entry up by.
inline constexpr const char* kQtBmpReaderEntry = "orqBmpGreyLevels";
inline constexpr const char* kQtBmpReaderFile = "bmp2wsq_qt.so";
