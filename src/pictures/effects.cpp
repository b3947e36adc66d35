/*
 * Load-time picture effects that rewrite bank slots, either in place or from one slot into
 * another, through the bank's bounds-tested pixel accessors. Most per-pixel effects go through
 * repaint, which visits pixels row by row, so an effect that reads neighbours sees the rewritten
 * pixels above and to the left. The rim effects share darkNeighbours, which counts the dark or
 * off-picture pixels among the four direct neighbours. splitHalves and splatterInto finish with
 * magnifySmooth. splatterInto also uses angleOf and rotatePoint to push pixels along rays from the
 * centre.
 */
#include "pictures/effects.h"

#include <cmath>
#include <cstdlib>

#include "pictures/colour_bytes.h"
#include "pictures/draw.h"

namespace {

// The four neighbours, left, right, above, below.
constexpr int kNeighbourDx[4] = {-1, 1, 0, 0};
constexpr int kNeighbourDy[4] = {0, 0, -1, 1};

bool inside(const PictureBank& bank, int slot, int x, int y) {
  return x >= 0 && y >= 0 && x < width(bank, slot) && y < height(bank, slot);
}

// A slot counts as loaded only when it is in range and has a pixel buffer; repaint, glowInto and
// waveDistort return early otherwise.
bool hasPicture(const PictureBank& bank, int slot) {
  return slot >= 0 && slot < kSlotCount && bank.slots[slot].pixels != nullptr;
}

// Rewrites every pixel of a loaded picture in place with paint(x, y, pixel),
// row by row from the top, each row from the left: a paint that reads
// neighbours sees the ones above and to the left already rewritten.
template <class Paint>
void repaint(PictureBank& bank, int slot, Paint paint) {
  if (!hasPicture(bank, slot)) return;
  const int w = width(bank, slot);
  const int h = height(bank, slot);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) setPixel(bank, slot, x, y, paint(x, y, pixel(bank, slot, x, y)));
  }
}

// The colour bytes of c each through fn (held to 0 ... 255), alpha kept.
template <class Fn>
uint32_t eachColour(uint32_t c, Fn fn) {
  return makePixel(fn(redOf(c)), fn(greenOf(c)), fn(blueOf(c)), alphaOf(c));
}

struct Neighbours {
  int dark = 0;         // neighbours with a sum below the threshold, or off the picture
  bool border = false;  // at least one neighbour is off the picture
};

// An off-picture neighbour always counts as dark, so a corner pixel starts with 2 dark and border
// set. With below 8, a neighbour of sum 5 counts and one of sum 8 does not.
Neighbours darkNeighbours(const PictureBank& bank, int slot, int x, int y, int below) {
  Neighbours result;
  for (int n = 0; n < 4; ++n) {
    const int nx = x + kNeighbourDx[n];
    const int ny = y + kNeighbourDy[n];
    if (!inside(bank, slot, nx, ny)) {
      ++result.dark;
      result.border = true;
    } else if (sumOf(pixel(bank, slot, nx, ny)) < below) {
      ++result.dark;
    }
  }
  return result;
}

// Floor square root of every 16-bit value. r only grows, so the build takes about 65536 + 256
// steps. For example, 10 gives 3 and 65535 gives 255.
struct SqrtTable {
  uint8_t v[65536];
  SqrtTable() {
    int r = 0;
    for (int i = 0; i < 65536; ++i) {
      while ((r + 1) * (r + 1) <= i) ++r;
      v[i] = uint8_t(r);
    }
  }
};

const SqrtTable& sqrtTable() {
  static const SqrtTable table;
  return table;
}

}  // namespace

int32_t sqrtByte(int32_t v) {
  // Negative or too large values give 255, the largest root the table holds.
  if (v < 0 || v >= 65536) return 255;
  return sqrtTable().v[v];
}

void featherEdges(PictureBank& bank, int slot) {
  repaint(bank, slot, [&](int x, int y, uint32_t p) {
    // Only alpha changes here and colour is kept, so the sums later pixels read are unchanged and
    // the visiting order does not matter.
    if (sumOf(p) < 3) return withAlpha(p, 0);
    const Neighbours n = darkNeighbours(bank, slot, x, y, 8);
    if (n.border) return p;
    const int a = alphaOf(p);
    // With alpha 255, one dark neighbour gives 170, two give 85, and three or four give 31.
    if (n.dark == 1) return withAlpha(p, (2 * a) / 3);
    if (n.dark == 2) return withAlpha(p, a / 3);
    if (n.dark >= 3) return withAlpha(p, a >> 3);
    return p;
  });
}

void clearDarkRim(PictureBank& bank, int slot, int mode) {
  repaint(bank, slot, [&](int x, int y, uint32_t p) {
    const int sum = sumOf(p);
    // Only a pixel whose four neighbours all lie on the picture counts them.
    const Neighbours n = darkNeighbours(bank, slot, x, y, 3);
    const int dark = n.border ? 0 : n.dark;
    // For example, in mode 1 a pixel of sum 350 beside one dark neighbour is cleared and one of
    // sum 450 stays; mode 0 keeps both.
    const bool clear = mode == 0 ? dark > 1 || sum < 3
                                 : dark >= 2 || (dark == 1 && sum < 400) || sum < 3;
    if (!clear) return p;
    // A cleared pixel that had colour keeps a trace of blue (sum 4), so it
    // no longer counts as dark for the pixels after it.
    return sum > 4 ? makePixel(0, 0, 4, 0) : withAlpha(p, 0);
  });
}

void tintByEdges(PictureBank& bank, int slot, int mode) {
  repaint(bank, slot, [&](int x, int y, uint32_t p) {
    const int sum = sumOf(p);
    // Near-black pixels become transparent but keep their colour, so they still count as dark for
    // later neighbours.
    if (sum <= 2) return withAlpha(p, 0);
    const Neighbours n = darkNeighbours(bank, slot, x, y, 3);
    int alpha = alphaOf(p);
    // Alpha ramps with sum, more slowly the more dark neighbours there are. With two, sum 50 gives
    // 127 and sum 100 or more gives 255. A border pixel with one dark neighbour, or a pixel with
    // none, keeps its alpha.
    if (n.dark == 1 && !n.border) alpha = sum < 50 ? sum * 255 / 50 : 255;
    else if (n.dark == 2) alpha = sum <= 99 ? sum * 255 / 100 : 255;
    else if (n.dark == 3) alpha = sum < 200 ? sum * 255 / 200 : 255;
    else if (n.dark == 4) alpha = sum < 700 ? sum * 255 / 700 : 255;

    int red = redOf(p);
    int green = greenOf(p);
    int blue = blueOf(p);
    // Modes 1 to 3 rebuild the colour from sum alone, and they do it in place, so later pixels
    // judge their recoloured neighbours above and to the left by the new sums. For example, mode 1
    // at sum 100 gives red 50, green 150 and blue 78.
    switch (mode) {
      case 1:
        blue = (sum * 25) >> 5;
        red = sum >> 1;
        green = ((767 - sum) * 3 + sum * 28) >> 5;
        break;
      case 2:
        red = green = blue = (sum * 28) >> 5;
        break;
      case 3:
        blue = (sum * 31 + 767) >> 5;
        green = (sum * 27 + 767) >> 5;
        red = (sum * 17 + 767) >> 5;
        break;
      default:
        break;
    }
    return makePixel(red, green, blue, alpha);
  });
}

void alphaFromBrightness(PictureBank& bank, int slot) {
  repaint(bank, slot, [](int, int, uint32_t p) {
    const int sum = sumOf(p);
    // For example, sum 200 gives alpha 25, sum 500 gives 250 and sum 700 gives 255.
    return withAlpha(p, sum < 401 ? sum >> 3 : (sum <= 600 ? (sum >> 1) : 255));
  });
}

void greyscale(PictureBank& bank, int slot) {
  repaint(bank, slot, [](int, int, uint32_t p) {
    const int g = sumOf(p) / 3;
    return makePixel(g, g, g, alphaOf(p));
  });
}

void brighten(PictureBank& bank, int slot) {
  repaint(bank, slot, [](int, int, uint32_t p) {
    // For example, 100 becomes 136, and 200 would become 273 and is held to 255.
    return eachColour(p, [](int v) { return (v * 350) >> 8; });
  });
}

void splitHalves(PictureBank& bank, int s, int l, int r) {
  const int h = height(bank, s);
  const int w = width(bank, l);
  const int lh = height(bank, l);
  // Rows follow L's height and columns follow L's width, reading S at the same coordinates. Column
  // x goes to L when x < h / 2 and to R otherwise, and the other picture gets 0 there. With h 64,
  // columns 0 ... 31 go to L.
  for (int y = 0; y < lh; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(bank, s, x, y);
      if (x >= h / 2) {
        setPixel(bank, l, x, y, 0);
        setPixel(bank, r, x, y, p);
      } else {
        setPixel(bank, l, x, y, p);
        setPixel(bank, r, x, y, 0);
      }
    }
  }
  magnifySmooth(bank, l);
  magnifySmooth(bank, r);
}

void splatterInto(PictureBank& bank, int s, int t, RandomSource& rs, int32_t* profile) {
  // 1. The radial profile: a random walk around 255 (1.0 in 1/256 units).
  int32_t local[kSplatterProfileSize];
  int32_t* prof = profile != nullptr ? profile : local;
  int p = 255;
  // Each entry is stored before the walk moves, so prof[0] is always 255. On even angles a random
  // step is added, the value is clamped to 150 ... 384, and then it is pulled one unit back toward
  // 255.
  for (int a = 0; a <= 360; ++a) {
    prof[a] = p;
    if (a % 2 == 0) p += Range(rs, -5, 5);
    if (p < 150) p = 150;
    if (p > 384) p = 384;
    if (p < 255) ++p;
    else if (p > 255) --p;
  }

  // 2. Clear T.
  repaint(bank, t, [](int, int, uint32_t) { return 0u; });
  const int tw = width(bank, t);
  const int th = height(bank, t);

  // 3. Every pixel moves along its ray from the centre by the profile.
  const int cx = tw / 2;
  const int cy = th / 2;
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      const uint32_t c = pixel(bank, s, x, y);
      const int dx = x - cx;
      const int dy = y - cy;
      const int dist = int(std::lround(std::sqrt(double(dx * dx + dy * dy))));
      // The direction from the centre to the pixel. Angle 0 (straight up, or the centre itself) is
      // replaced by the direction of a point two columns right and one row up.
      int ang = angleOf(bank, x, y, cx, cy);
      if (ang == 0) ang = angleOf(bank, x + 2, y - 1, cx, cy);
      const int f = (ang >= 0 && ang <= 360) ? prof[ang] : 1;
      int32_t px = 0;
      // The point lies dist * f / 256 straight up from the origin, then is turned by ang and moved
      // to the centre. For example, dist 40 and f 300 give py -46.
      int32_t py = -(dist * f) / 256;
      rotatePoint(bank, px, py, ang, 0, 0);
      px += cx;
      py += cy;
      // Each source pixel covers a 2 x 2 block, and only cells still 0 are written, so the first
      // source pixel in row order to reach a cell keeps it.
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          if (inside(bank, t, px + i, py + j) && pixel(bank, t, px + i, py + j) == 0) {
            setPixel(bank, t, px + i, py + j, c);
          }
        }
      }
    }
  }

  // 4. Mottling: 2001 soft dark spots.
  for (int n = 0; n < 2001; ++n) {
    const int r = Range(rs, 1, 11);
    const int mx = Range(rs, -4, 114);
    const int my = Range(rs, -4, 114);
    for (int y = my - r; y <= my + r; ++y) {
      for (int x = mx - r; x <= mx + r; ++x) {
        if (!inside(bank, t, x, y)) continue;
        // Colours inside the disc are scaled by 10r / (10r + d / 2), so the centre keeps its
        // colour and the rim darkens most. For example, r 10 and d 9 give 100 / 104. Overlapping
        // spots multiply.
        const int d = sqrtByte((x - mx) * (x - mx) + (y - my) * (y - my));
        if (d >= r) continue;
        const int div = r * 10 + d / 2;
        setPixel(bank, t, x, y,
                 eachColour(pixel(bank, t, x, y), [&](int v) { return r * v * 10 / div; }));
      }
    }
  }

  // 5. The twice-size picture.
  magnifySmooth(bank, t);
}

void shrinkInto(PictureBank& bank, int d, int s) {
  // For example, D 40 high and S 120 high sample every third pixel, while D 100 high samples S one
  // to one.
  const int f = 2 * height(bank, d) <= height(bank, s) ? 3 : 1;
  repaint(bank, d, [&](int x, int y, uint32_t) { return pixel(bank, s, x * f, y * f); });
}

void mirrorInto(PictureBank& bank, int d, int s) {
  const int sw = width(bank, s);
  repaint(bank, d, [&](int x, int y, uint32_t) { return pixel(bank, s, sw - 1 - x, y); });
}

void copyLowerPart(PictureBank& bank, int d, int s) {
  repaint(bank, d, [&](int x, int y, uint32_t) { return pixel(bank, s, x, y + 1300); });
}

void glowInto(PictureBank& bank, int s, int t) {
  if (!hasPicture(bank, s) || !hasPicture(bank, t)) return;
  const int w = width(bank, s);
  const int h = height(bank, s);
  if (width(bank, t) != w || height(bank, t) != h) return;
  copyPixels(bank, t, s);

  // Glow accumulates in T while S is only read, so added light never raises another pixel's
  // strength. Strength runs from 0 at sum 260 to 78 at sum 350 and above; sum 300 gives 35.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sum = sumOf(pixel(bank, s, x, y));
      if (sum <= 260) continue;
      const int strength = (((sum < 350 ? sum : 350) - 260) * 7) / 8;
      for (int gy = y - 6; gy <= y + 6; ++gy) {
        for (int gx = x - 6; gx <= x + 6; ++gx) {
          if (!inside(bank, t, gx, gy)) continue;
          const int d2 = (gx - x) * (gx - x) + (gy - y) * (gy - y);
          // Weight is 6 at the pixel and falls to 0 once the squared distance reaches 36. For
          // example, strength 78 adds 3 at the centre and 3 one cell away (78 * 5 >> 7).
          const int wgt = 6 - sqrtByte(d2);
          if (wgt <= 0) continue;
          const int add = (wgt * strength) >> 7;
          setPixel(bank, t, gx, gy, eachColour(pixel(bank, t, gx, gy), [&](int v) { return v + add; }));
        }
      }
    }
  }

  // The whole result is dimmed to 14/15 before it goes back to S, so 255 becomes 238.
  repaint(bank, t, [](int, int, uint32_t c) {
    return eachColour(c, [](int v) { return v * 14 / 15; });
  });
  copyPixels(bank, s, t);
}

void maskedCopy(PictureBank& bank, int s, int m, int b) {
  const int w = width(bank, s);
  const int h = height(bank, s);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      setPixel(bank, m, x, y, pixel(bank, kCutMaskSlot, x, y) != 0 ? pixel(bank, s, x, y) : 0);
    }
  }
  constexpr int n = 20;
  // Frame 0 keeps the top-left corner where x + y < 20, frame 1 the top-right where y < x, frame 2
  // the bottom-left where x < y, and frame 3 the bottom-right where x + y > 20. For example, frame
  // 1 at (19, 0) reads S(w - 1, 0).
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      setPixel(bank, b, x, y, x + y < n ? pixel(bank, s, x, y) : 0);
      setPixel(bank, b, 20 + x, y, std::abs(x - n) + y < n ? pixel(bank, s, w + x - n, y) : 0);
      setPixel(bank, b, 40 + x, y, x + std::abs(y - n) < n ? pixel(bank, s, x, h + y - n) : 0);
      setPixel(bank, b, 60 + x, y,
               std::abs(x - n) + std::abs(y - n) < n ? pixel(bank, s, w + x - n, h + y - n) : 0);
    }
  }
}

void horizonStrip(PictureBank& bank, int d, int s) {
  const int dw = width(bank, d);
  const int dh = height(bank, d);
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      int red = 0;
      int green = 0;
      int blue = 0;
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
          // Each D pixel averages the 4 x 4 block of S at (4x, 160 + 4y); the sum of 16 values is
          // shifted right by 4.
          const uint32_t c = pixel(bank, s, 4 * x + i, 160 + 4 * y + j);
          red += redOf(c);
          green += greenOf(c);
          blue += blueOf(c);
        }
      }
      // Because of the 3-column shift, D's first 3 columns are never written and the last 3
      // results fall outside D and are dropped.
      setPixel(bank, d, x + 3, y, makePixel(red >> 4, green >> 4, blue >> 4, 255));
    }
  }
}

namespace {

struct Oscillator {
  int position;
  int velocity;
  // Velocity moves 3 toward pulling the position back to 0 and is zeroed whenever the position
  // passes 1700 either way. From {0, -100}, the first step gives -100 with velocity -97.
  void step() {
    position += velocity;
    if (std::abs(position) > 1700) velocity = 0;
    if (position < 1) velocity += 3;
    else velocity -= 3;
  }
};

uint32_t averageOf(uint32_t a, uint32_t b) {
  return makePixel((redOf(a) + redOf(b)) / 2, (greenOf(a) + greenOf(b)) / 2,
                   (blueOf(a) + blueOf(b)) / 2, 255);
}

// For example, t -514 gives class -1.
int waveClass(int t) {
  if (t < -1200) return -3;
  if (t < -700) return -2;
  if (t < -300) return -1;
  if (t < 300) return 0;
  if (t < 700) return 1;
  if (t < 1200) return 2;
  return 3;
}

}  // namespace

void waveDistort(PictureBank& bank, int slot, int phase) {
  static constexpr int kRowStart[6][2] = {{0, -100}, {-1504, -36}, {-1504, 36},
                                          {0, 100},  {1504, 36},   {1504, -36}};
  if (!hasPicture(bank, slot) || phase < 0 || phase > 5) return;
  const int w = width(bank, slot);
  const int h = height(bank, slot);
  // Only the row oscillator's start depends on phase. The column oscillator restarts at {0, -100}
  // on every row.
  Oscillator rowOsc{kRowStart[phase][0], kRowStart[phase][1]};
  for (int y = 0; y < h; ++y) {
    rowOsc.step();
    Oscillator colOsc{0, -100};
    uint32_t prev = 0;
    int prevBright = 0;
    int cooldown = 3;
    // Columns run 2 ... w - 3, so the writes at x - 2 and x + 1 stay inside the row. cooldown
    // starts at 3, so the earliest change comes at column 5, and each change then leaves three
    // columns alone.
    for (int x = 2; x <= w - 3; ++x) {
      colOsc.step();
      uint32_t c = pixel(bank, slot, x, y);
      const int sum = sumOf(c);
      bool skipNext = false;
      if (cooldown > 0) {
        --cooldown;
      } else if (std::abs(prevBright - sum) >= 21) {
        cooldown = 3;
        // For example, row position 0 and column position -1000 give t = 1800 * -1000 / 3500 =
        // -514, class -1, which writes the average one column left.
        const int t = ((rowOsc.position + 1800) * colOsc.position) / 3500;
        const uint32_t avg = averageOf(c, prev);
        switch (waveClass(t)) {
          case 1:
            setPixel(bank, slot, x, y, avg);
            c = avg;
            break;
          case 2:
            setPixel(bank, slot, x, y, withAlpha(prev, 255));
            break;
          case 3:
            setPixel(bank, slot, x, y, withAlpha(prev, 255));
            setPixel(bank, slot, x + 1, y, avg);
            c = avg;
            skipNext = true;
            break;
          case -1:
            setPixel(bank, slot, x - 1, y, avg);
            c = avg;
            break;
          case -2:
            setPixel(bank, slot, x - 1, y, withAlpha(c, 255));
            break;
          case -3:
            setPixel(bank, slot, x - 2, y, avg);
            setPixel(bank, slot, x - 1, y, withAlpha(c, 255));
            break;
          default:
            break;
        }
      }
      prev = c;
      prevBright = sum;
      // Class 3 has already written x + 1, so that column is skipped, and the column oscillator is
      // not stepped for it.
      if (skipNext) ++x;
    }
    // Smoothing along the row.
    int runRed = 0;
    int runGreen = 0;
    int runBlue = 0;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel(bank, slot, x, y);
      // A running blend of 13/16 new and 3/16 previous, starting from 0. A first pixel of 255
      // becomes 207, and every pixel of the row gets alpha 255.
      runRed = (13 * redOf(c) + 3 * runRed) >> 4;
      runGreen = (13 * greenOf(c) + 3 * runGreen) >> 4;
      runBlue = (13 * blueOf(c) + 3 * runBlue) >> 4;
      setPixel(bank, slot, x, y, makePixel(runRed, runGreen, runBlue, 255));
    }
  }
}
