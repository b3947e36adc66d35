#pragma once
// The presentation paths behind ktscrHtoSCREEN, each drawing into a locked
// screen area. Exposed for the tests and the benchmarks; the game only calls
// ktscrHtoSCREEN.
#include <cstdint>

#include "display/display.h"

// A locked screen area: first pixel, size and row pitch in pixels.
struct ScreenTarget {
  uint32_t* pixels;
  int32_t width;
  int32_t height;
  int32_t pitch;
};

// Which path a resolution takes.
enum PresentPath : int {
  kPathNone,
  kPathOriginal,       // 800 x 600 full screen
  kPathLowerOrMixed,   // smaller in at least one direction, full screen
  kPathHigher,         // larger, centred, full screen
  kPathWindowed,       // the frame copied into the window's client area
};
PresentPath choosePresentPath(int resolutionX, int resolutionY, int32_t windowed);

// 800 x 600: a plain copy, or table-mapped with the colour adjustment on (the
// frame is left as it is).
void presentOriginal(Display& display, const ScreenTarget& target);
// Area-averaging reduction (and centring of a larger axis), only where the
// frame changed; paints the border when its countdown is 0.
void presentLowerOrMixed(Display& display, const ScreenTarget& target, int resolutionX,
                         int resolutionY);
// Centred copy, factor 1 or (from 1600 x 1200) 2, with the border.
void presentHigherDirect(Display& display, const ScreenTarget& target, int resolutionX,
                         int resolutionY);
// Edge-directed three-times enlargement reduced to the screen, only where the
// frame changed.
void presentSmoothing(Display& display, const ScreenTarget& target, int resolutionX,
                      int resolutionY);
// Black bands, or the darkened tiled border picture, outside the rectangle
// ox ... x - ox - 1 by oy ... y - oy - 1.
void paintBorder(Display& display, const ScreenTarget& target, int resolutionX, int resolutionY,
                 int ox, int oy);
