#pragma once
// Text drawn with bitmap fonts: a font is a strip of square glyph frames in a
// bank slot, a byte becomes a frame number through one of four character maps.
// Text obeys the bank's blend state like any picture.
#include <cstdint>

#include "pictures/picture_bank.h"

// Longest line the text box builds; further characters of a line overwrite
// its last position.
inline constexpr int kTextLineLimit = 5000;

// The glyph number of byte c in character map 0 ... 3 (other maps: 0).
int glyphOf(unsigned char c, int charMap);

// One line at (x, y): each byte up to the end or a zero byte is drawn as its
// glyph with drawScaled (picture 1 normal, other twice-size), the position
// moving on by advance except after a line feed or carriage return.
void drawText(PictureBank& bank, const char* text, int x, int y, int fontSlot, int picture,
              int advance, int charMap);

// Word-wrapped text in the box (x1, y1) ... (x2, y2), drawn 20 pixels in from
// its top-left corner.
void drawTextBox(PictureBank& bank, const char* text, int x1, int y1, int x2, int y2,
                 int fontSlot, int picture, int charMap);

// A five-wheel counter of the model pictures 850 ... 899 showing value / 10,
// each wheel turning with the digit below it.
void drawRollingNumber(PictureBank& bank, int value, int x, int y);
