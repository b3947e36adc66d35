#pragma once
// Pictures made by hand and pixels read back from the frame.
#include <cstdint>

#include "display/frame_buffer.h"
#include "pictures/picture_bank.h"

// A picture whose pixels are all one colour.
inline void Solid(int slot, int w, int h, uint32_t colour) {
  createBlank(gBank, slot, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setPixel(gBank, slot, x, y, colour);
}

// A pixel of the frame as stored, and its colour without the top byte.
inline uint32_t Frame(int x, int y) { return gFrameBuffer[y * kFrameWidth + x]; }
inline uint32_t Rgb(int x, int y) { return gFrameBuffer[y * kFrameWidth + x] & 0xFFFFFFu; }
