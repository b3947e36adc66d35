/*
 * Four effects that work on pixels already in the frame, read and written through the bank's
 * screen accessors. lineReveal saves the frame's top-left corner into a scratch slot and clears
 * it. It scatters glow dots there, turns their brightness into the alpha of a copy of the line
 * picture, then puts the corner back and draws the line. The other three walk a rectangle of the
 * frame directly. Every draw pass sets the bank's blend state and resets it afterwards, and
 * lineReveal reseeds the shared random source.
 */
#include "pictures/screen_effects.h"

#include <algorithm>

#include "display/frame_buffer.h"
#include "game/random_source.h"
#include "pictures/colour_bytes.h"
#include "pictures/draw.h"

void lineReveal(PictureBank& bank, int slotL, int x, int y, int strength) {
  // Save the frame's corner that the sparkle field is drawn into.
  const int fieldW = width(bank, kRevealScreenSlot);
  const int fieldH = height(bank, kRevealScreenSlot);
  setBlend(bank, -2);
  grabScreen(bank, kRevealScreenSlot, 0, 0);
  resetBlend(bank);
  // Clearing to black means only the glow dots give the field any brightness, so line pixels away
  // from every dot get alpha 0.
  fillRect(0, 0, fieldW - 1, fieldH - 1, 0);

  setBlend(bank, -1);
  Seed(gRandom, kSeedLineReveal);
  // The product is taken in 32 bits, as a word; wrapping is part of the test.
  const uint32_t product = uint32_t(strength) * 55u;
  // For example, strength 2 gives product 110, whose bit 30 is clear, so 221 dots are drawn.
  if ((product & 0x40000000u) == 0) {
    const int64_t sparkles = int64_t(strength) * 110 + 1;
    for (int64_t n = 0; n < sparkles; ++n) {
      // Each dot takes its y before its x from the reseeded source; swapping the two calls would
      // change the fixed sparkle pattern.
      const int yy = Range(gRandom, -10, fieldH - 20);
      const int xx = Range(gRandom, -10, fieldW - 20);
      draw(bank, kGlowDotSlot, xx, yy);
    }
  }
  resetBlend(bank);

  // The line takes the sparkle field's brightness as its alpha.
  const int lw = width(bank, slotL);
  const int lh = height(bank, slotL);
  for (int j = 0; j < lh; ++j) {
    for (int i = 0; i < lw; ++i) {
      const uint32_t c = screenPixel(bank, i, j);
      const uint32_t l = pixel(bank, slotL, i, j);
      int a = alphaOf(l);
      // The alpha is the smaller of the line's own alpha and the field's mean channel value: line
      // alpha 200 over a field pixel summing 300 gives alpha 100.
      const int bright = sumOf(c) / 3;
      if (bright < a) a = bright;
      setPixel(bank, kRevealLineSlot, i, j, withAlpha(l, a));
    }
  }

  // Restoring the saved corner wipes the sparkles from the frame, so only the line drawn next
  // remains of the effect.
  setBlend(bank, -2);
  draw(bank, kRevealScreenSlot, 0, 0);
  resetBlend(bank);
  draw(bank, kRevealLineSlot, x, y);
}

void glintRect(PictureBank& bank, int x1, int y1, int x2, int y2, int strength) {
  // Pixels off the frame read as black and never start a streak, so walking
  // only the part of the rectangle on the frame gives the same result.
  const int fromX = x1 < 0 ? 0 : x1;
  const int toX = x2 > kFrameWidth - 1 ? kFrameWidth - 1 : x2;
  const int fromY = y1 < 0 ? 0 : y1;
  const int toY = y2 > kFrameHeight - 1 ? kFrameHeight - 1 : y2;
  // |strength| * 200 overflows 32 bits for huge strengths.
  const int64_t absStrength = strength < 0 ? -int64_t(strength) : int64_t(strength);
  for (int y = fromY; y <= toY; ++y) {
    int x = fromX;
    while (x <= toX) {
      const uint32_t c = screenPixel(bank, x, y);
      // Only near-white pixels start a streak: (255, 255, 125) sums to 635 and streaks, while
      // (210, 210, 210) sums to 630 and does not.
      if (sumOf(c) <= 630) {
        ++x;
        continue;
      }
      for (int i = 1; i <= 6; ++i) {
        // The divisor grows with the distance and with strength. At strength 0 and i = 1 it is
        // 151, so a red of 255 adds 12750 / 151 = 84 to the neighbour's red.
        const int64_t div = int64_t(i) * 150 + 1 + absStrength * 200;
        const uint32_t d = screenPixel(bank, x + i, y);
        const int red = redOf(d) + int(redOf(c) * 50 / div);
        const int green = greenOf(d) + int(greenOf(c) * 50 / div);
        const int blue = blueOf(d) + int(blueOf(c) * 50 / div);
        setScreenPixel(bank, x + i, y, makePixel(red, green, blue, 255));
      }
      // Skipping 4 leaves x + 4 to be tested next, and that pixel may already have been brightened
      // by this streak.
      x += 4;
    }
  }
}

void overlayOnBright(PictureBank& bank, int x, int y, int slot, int level) {
  level = std::clamp(level, 0, 64);
  const int side = height(bank, slot);
  // Level 0 needs a sum of 762 and level 64 a sum of 122, so a higher level reaches darker pixels.
  const int threshold = 762 - 10 * level;
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const uint32_t p = screenPixel(bank, x + i, y + j);
      if (sumOf(p) < threshold) continue;
      const uint32_t s = pixel(bank, slot, i, j);
      // t runs from 0 to 63: alpha 255 at level 64 gives (255 * 64) >> 8 = 63, which is almost all
      // picture colour.
      const int t = (alphaOf(s) * level) >> 8;
      setScreenPixel(bank, x + i, y + j,
                     makePixel((redOf(p) * (64 - t) + redOf(s) * t) >> 6,
                               (greenOf(p) * (64 - t) + greenOf(s) * t) >> 6,
                               (blueOf(p) * (64 - t) + blueOf(s) * t) >> 6, 0));
    }
  }
}

void clearAlphaRect(PictureBank& bank, int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, 0, kFrameWidth - 1);
  x2 = std::clamp(x2, 0, kFrameWidth - 1);
  y1 = std::clamp(y1, 0, kFrameHeight - 1);
  y2 = std::clamp(y2, 0, kFrameHeight - 1);
  // If a corner clamps past the other, for instance x1 > x2, the loops run zero times.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      uint32_t* p = screenPixelAt(bank, x, y);
      if (p != nullptr) *p &= 0x00FFFFFFu;
    }
  }
}
