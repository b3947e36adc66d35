#pragma once
// Drawing into the frame: fills, the straight and transformed picture draws
// (which obey the bank's blend state), lines and the angle toolkit. Every
// operation clips to the 800 x 600 frame and never allocates memory.
#include <cstdint>

#include "pictures/picture_bank.h"

// ------------------------------------------------------------- frame fills
// Every frame pixel becomes colour.
void clearScreen(uint32_t colour);
// Overwrites the rectangle x1 ... x2 x y1 ... y2 (inclusive, clamped to the
// frame); nothing when it is empty after clamping.
void fillRect(int x1, int y1, int x2, int y2, uint32_t colour);

// ------------------------------------------------------------ picture draws
// An out-of-range or empty slot draws nothing.
// The whole picture with its top-left corner at (x, y).
void draw(PictureBank& bank, int slot, int x, int y);
// One square frame of a strip (frame -1: the whole picture). This is also the
// "flagged draw" of the game code.
void drawFrame(PictureBank& bank, int slot, int x, int y, int frame);
// As drawFrame, from the normal picture (picture 1) or the twice-size one
// (any other value).
void drawScaled(PictureBank& bank, int slot, int x, int y, int frame, int picture);
// Turned by angle degrees (0 ... 359; growing angles turn it counter-clockwise
// on screen, as rotatePoint does) about the picture's centre, the unturned
// top-left corner at (x, y); drawn with 2 x 2 smoothing. Other angles draw
// it unturned.
void drawRotated(PictureBank& bank, int slot, int x, int y, int angle);
void drawRotatedFrame(PictureBank& bank, int slot, int x, int y, int angle, int frame);
// The picture (frame -1) or one frame mapped onto the quadrilateral with
// corners top-left, top-right, bottom-left, bottom-right.
void drawQuad(PictureBank& bank, int slot, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
              int y4, int frame);

// ------------------------------------------------------------------- lines
// Error-term line from (x1, y1), end point not plotted.
void drawLine(int x1, int y1, int x2, int y2, uint32_t colour);
// Fixed-point line, both end points plotted.
void drawLineDda(int x1, int y1, int x2, int y2, uint32_t colour);
// Additive line that leaves pixels already carrying tag in their alpha byte
// alone and marks the ones it brightens. mode 0 full colour, mode 1 fading
// out toward the end; other modes draw nothing.
void drawGlowLine(int x1, int y1, int x2, int y2, uint32_t colour, int mode, int tag);

// ------------------------------------------------------------ angle toolkit
// Turns (x, y) in place about (cx, cy) by angle degrees with the Sin and
// OneMinusCos tables: a quarter turn takes a point right of the centre to
// above it. Angles outside 0 ... 359 leave the point unchanged.
void rotatePoint(const PictureBank& bank, int32_t& x, int32_t& y, int angle, int32_t cx,
                 int32_t cy);
// Direction in degrees 0 ... 359 of the vector from (x2, y2) to (x1, y1),
// 0 straight up, growing clockwise.
int angleOf(const PictureBank& bank, int x1, int y1, int x2, int y2);
// -1, 0 or 1.
inline int sign(int v) { return v >= 1 ? 1 : (v == 0 ? 0 : -1); }
