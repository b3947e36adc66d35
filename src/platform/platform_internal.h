#pragma once
// Pieces the backends share; not for use outside src/platform.
#include <cstdint>

#include "platform/platform.h"

// Window frame metrics of both backends: the frame on the left and top and the
// small caption above the client area.
inline constexpr int kPlatFrameWidth = 4;
inline constexpr int kPlatFrameHeight = 4;
inline constexpr int kPlatSmallCaption = 16;
// Sizes a backend accepts for a display mode or a window, per side.
inline constexpr int kPlatMaxSide = 8192;

// The stretch copy of a frame into a client area of 32-bit pixels (nearest
// pixel; source rectangle measured from the frame's top row). Clips to both
// pictures; returns the number of source lines the copy covered, 0 when the
// description is not a 32-bit uncompressed frame or nothing overlaps.
int platStretchInto(uint32_t* dst, int dstWidth, int dstHeight, int dstPitchPixels, int dstX,
                    int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
                    const void* bits, const PlatBitmapInfo* info);

// Whether the sound format is one the backends play (see platSoundCreateBuffer).
bool platSoundFormatSupported(const PlatWaveFormat* format);
