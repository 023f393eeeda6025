// The WSQ library's three-function interface, as the finger-image code calls it: compress
// a pixel buffer into WSQ data, decompress WSQ data into pixels, and release what either
// returned. Buffers are 8-bit grey, rows top first, no padding. Failures leave the output
// pointer null (and return -1); nothing is thrown.
#pragma once

namespace orq {

int WSQPACK_Compress(unsigned char** data, int* size, float bitRate, const unsigned char* pixels,
                     int width, int height, int depth, int ppi, const char* comment);

// `depth`, `ppi` and `lossy` may be null; the program ignores them (8, the file's PPI or
// -1, and 1).
int WSQPACK_Uncompress(unsigned char** pixels, int* width, int* height, int* depth, int* ppi,
                       int* lossy, const unsigned char* data, int length);

// Releases *pointer (null is fine) and sets it to null.
void WSQPACK_Free(unsigned char** pointer);

}  // namespace orq
