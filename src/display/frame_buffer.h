#pragma once
// The frame every drawing operation writes: 800 x 600 pixels of 32 bits
// (blue in bits 0-7, green 8-15, red 16-23, bits 24-31 alpha or marks),
// row stride 800, top row first. It is the start of the display's one big
// block; the rest of the block holds the smoothing presentation's grid.
#include <cstdint>

inline constexpr int kFrameWidth = 800;
inline constexpr int kFrameHeight = 600;
inline constexpr int kFramePixelCount = kFrameWidth * kFrameHeight;

// Size of the whole block in bytes, and where the enlargement grid begins.
inline constexpr int kFrameBlockBytes = 48045308;
inline constexpr int kEnlargementGridOffset = 7680004;

// The global frame. Null until AllocateFrameBuffer (ktscrHini calls it).
extern uint32_t* gFrameBuffer;

// Allocates the whole block once and clears it; later calls do nothing.
// Tests and tools that draw without the display set-up call it directly.
void AllocateFrameBuffer();
