#pragma once
// Effects that work on what is already in the frame: the sparkling reveal of
// a text line, the glint along the bright pixels of a hovered entry, a
// picture blended onto the bright parts of the frame, and an alpha reset.
// They read and write the frame through the bank's bounded screen accessors
// and never allocate.
#include <cstdint>

#include "pictures/picture_bank.h"

// Scratch slots and the sparkle dot the line reveal uses.
inline constexpr int kRevealScreenSlot = 126;  // 500 x 30: saved corner of the frame
inline constexpr int kRevealLineSlot = 127;    // 500 x 13: the line with its sparkle alpha
inline constexpr int kGlowDotSlot = 980;       // 13 x 13 soft dot

// Draws picture L at (x, y) through a field of sparkles; the more strength,
// the more sparkles and the more of the line shows. The random source is
// reseeded with a fixed value, so the same strength gives the same sparkles
// at every call. Strengths whose product with 55 has bit 30 set (negative
// ones among them) draw no sparkles.
void lineReveal(PictureBank& bank, int slotL, int x, int y, int strength);
// Streaks every very bright frame pixel (sum above 630) of the rectangle
// x1 ... x2 x y1 ... y2 six pixels to the right.
void glintRect(PictureBank& bank, int x1, int y1, int x2, int y2, int strength);
// Blends the picture (a square of its height) onto the frame pixels at
// (x, y) whose sum is at least 762 - 10 * level; level is held to 0 ... 64.
// The pixels it touches get alpha 0.
void overlayOnBright(PictureBank& bank, int x, int y, int slot, int level);
// Sets the alpha byte of the frame pixels of the rectangle to 0 (clamped to
// the frame; nothing when empty).
void clearAlphaRect(PictureBank& bank, int x1, int y1, int x2, int y2);
