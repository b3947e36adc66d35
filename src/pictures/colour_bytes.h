#pragma once
// The bytes of a pixel (blue in the lowest, then green, red and alpha in the
// highest) for the effect code of this folder. Internal to src/pictures.
#include <cstdint>

inline int blueOf(uint32_t p) { return int(p & 0xFF); }
inline int greenOf(uint32_t p) { return int((p >> 8) & 0xFF); }
inline int redOf(uint32_t p) { return int((p >> 16) & 0xFF); }
inline int alphaOf(uint32_t p) { return int(p >> 24); }
// red + green + blue, 0 ... 765.
inline int sumOf(uint32_t p) { return blueOf(p) + greenOf(p) + redOf(p); }

inline int limitByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A pixel from four values, each held to 0 ... 255.
inline uint32_t makePixel(int red, int green, int blue, int alpha) {
  return uint32_t(limitByte(blue)) | (uint32_t(limitByte(green)) << 8) |
         (uint32_t(limitByte(red)) << 16) | (uint32_t(limitByte(alpha)) << 24);
}

// The colour of p with a new alpha, held to 0 ... 255.
inline uint32_t withAlpha(uint32_t p, int alpha) {
  return (p & 0x00FFFFFFu) | (uint32_t(limitByte(alpha)) << 24);
}
