/*
 * Draws pictures, lines and fills into gFrameBuffer. Straight draws (draw, drawFrame, drawScaled)
 * clip the picture to the frame and pass each row to blendRow, which adds, copies or alpha-blends
 * according to the bank's additive flag and alphaLimit. Rotated and quad draws go through
 * transformedDraw: it copies the screen under the target into a grid of two by two cells per pixel
 * in bank.scratch, walks each source row as a line across that grid, then averages each block of
 * four cells back to the screen. drawLine and drawGlowLine share the LineWalk stepper, and all
 * three line draws skip lines that lineMissesFrame rejects.
 */
#include "pictures/draw.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/frame_buffer.h"

namespace {

// The last valid column and row, so the range tests below are inclusive.
constexpr int kLastX = kFrameWidth - 1;
constexpr int kLastY = kFrameHeight - 1;
// Bit 24, the lowest alpha bit. Grid cells copied from the screen carry it, and every source write
// clears it, so a cell that already holds a source pixel is closed to later ones.
constexpr uint32_t kOpenMark = 0x01000000u;

// Takes 64-bit values so that stepped coordinates far outside the frame are tested before any
// index is formed.
bool onScreen(int64_t x, int64_t y) { return x >= 0 && x <= kLastX && y >= 0 && y <= kLastY; }

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }
int64_t sign64(int64_t v) { return v >= 1 ? 1 : (v == 0 ? 0 : -1); }

// Per colour byte (s * a + d * (255 - a)) >> 8, with a in 1 ... 254. Blue and
// red share one multiply, green another: each 16-bit lane holds at most
// 255 * 255, so no lane carries into the next.
inline uint32_t blendColour(uint32_t s, uint32_t d, uint32_t a) {
  // Leaves the alpha byte zero, so callers OR in their own. Example: s byte 255, d byte 0, a 128
  // gives (255 * 128) >> 8 = 127.
  const uint32_t na = 255 - a;
  const uint32_t rb = (((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na) >> 8) & 0xFF00FFu;
  const uint32_t g = (((s & 0xFF00u) * a + (d & 0xFF00u) * na) >> 8) & 0xFF00u;
  return rb | g;
}

// Each of the four bytes min(255, s + d).
inline uint32_t addSaturated(uint32_t s, uint32_t d) {
  // Covers all four bytes, alpha included. Example: 0xF0 + 0x20 = 0x110, which is held to 0xFF.
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t v = ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF);
    out |= (v > 255 ? 255u : v) << shift;
  }
  return out;
}

#if defined(__SSE2__)
// Four pixels of the alpha blend at once, exactly as blendColour: each
// channel widened to 16 bits, where s * a + d * (255 - a) <= 65025 fits.
inline __m128i blendFour(__m128i s, __m128i d, __m128i limit) {
  const __m128i zero = _mm_setzero_si128();
  // _mm_min_epi16 compares 16-bit halves, but the upper half of each 32-bit lane is zero in both
  // operands, so the result is the minimum of the whole lane.
  __m128i a = _mm_min_epi16(_mm_srli_epi32(s, 24), limit);  // per 32-bit lane, 0 ... 255
  const __m128i full = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
  const __m128i none = _mm_cmpeq_epi32(a, zero);
  // When all four pixels are transparent, or all four are opaque, the multiplies are skipped.
  const int fullMask = _mm_movemask_epi8(full), noneMask = _mm_movemask_epi8(none);
  if (noneMask == 0xFFFF) return d;
  if (fullMask == 0xFFFF) return s;
  // a broadcast to the four 16-bit channels of each pixel.
  const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
  const __m128i k255 = _mm_set1_epi16(255);
  const __m128i lo = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLo),
                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k255, aLo))),
      8);
  const __m128i hi = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHi),
                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k255, aHi))),
      8);
  // After >> 8 no channel exceeds 254, so the saturating pack loses nothing. The alpha byte is
  // then replaced by the limited a, as in the scalar tail.
  const __m128i colour = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
  const __m128i blended = _mm_or_si128(colour, _mm_slli_epi32(a, 24));
  // Fully opaque lanes take s, transparent ones keep d.
  const __m128i partial = _mm_andnot_si128(_mm_or_si128(full, none), blended);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(full, s), _mm_and_si128(none, d)), partial);
}
#endif

// One clipped row of the straight draw in the current blend mode.
void blendRow(const PictureBank& bank, uint32_t* dst, const uint32_t* src, int count) {
  // Additive mode adds bytes with saturation, alpha included, four pixels at a time where SSE2 is
  // available. The scalar loop does the rest.
  int i = 0;
  if (bank.additive) {
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(s, d));
    }
#endif
    for (; i < count; ++i) dst[i] = addSaturated(src[i], dst[i]);
    return;
  }
  // An alphaLimit of 513 means plain copy: source pixels overwrite the row, alpha and all.
  if (bank.alphaLimit == 513) {
    std::memcpy(dst, src, size_t(count) * 4);
    return;
  }
  // Any other limit is held to 0 ... 255 and caps each source alpha, so a limit of 128 draws a
  // pixel of alpha 200 at 128. A limit of 0 draws nothing.
  const uint32_t limit = uint32_t(std::clamp<int32_t>(bank.alphaLimit, 0, 255));
  if (limit == 0) return;
#if defined(__SSE2__)
  const __m128i limit4 = _mm_set1_epi32(int(limit));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blendFour(s, d, limit4));
  }
#endif
  // Handles the pixels left over after the groups of four, or the whole row when SSE2 is absent.
  for (; i < count; ++i) {
    const uint32_t s = src[i];
    uint32_t a = s >> 24;
    if (a > limit) a = limit;
    if (a == 255) {
      dst[i] = s;
    } else if (a != 0) {
      dst[i] = blendColour(s, dst[i], a) | a << 24;
    }
  }
}

// The transformed draw: rotation (quad false) or the stored quadrilateral.
void transformedDraw(PictureBank& bank, int slot, int64_t x, int64_t y, int angle, int frame,
                     bool quad) {
  // The grid is written into bank.scratch, so a null scratch buffer cancels the draw.
  if (slot < 0 || slot >= kSlotCount || gFrameBuffer == nullptr || bank.scratch == nullptr) return;
  const PictureSlot& ps = bank.slots[slot];
  const uint32_t* src;
  int64_t srcW, srcH, tw, th;
  // Hires pixels set the grid size directly. Normal pixels are doubled to match the grid's two
  // cells per pixel: srcW 32 gives tw 63.
  if (ps.hiresPixels != nullptr) {
    src = ps.hiresPixels;
    srcW = ps.hiresWidth;
    srcH = ps.hiresHeight;
    tw = srcW;
    th = srcH;
  } else {
    src = ps.pixels;
    srcW = ps.width;
    srcH = ps.height;
    tw = 2 * srcW - 1;
    th = 2 * srcH;
  }
  if (src == nullptr || srcW <= 0 || srcH <= 0) return;
  // A picture may be a strip of square frames of side srcH. With srcW 64 and srcH 16, (65 / 16) -
  // 1 = 3, so frames 0 ... 3 are valid. A frame of -1 takes the whole picture.
  if (frame > (srcW + 1) / srcH - 1) return;
  int64_t frameOffset = 0;
  int64_t frameWidth = srcW;
  // A chosen frame starts frame * srcH columns in, is srcH wide, and is drawn square.
  if (frame >= 0) {
    frameOffset = int64_t(frame) * srcH;
    frameWidth = srcH;
    tw = th;
  }

  // Corners P1 top-left, P2 top-right, P3 bottom-left, P4 bottom-right, in
  // grid units; all of it in 64 bits since the position may be anywhere.
  int64_t px[4], py[4];
  int64_t left, top, right, bottom;
  if (!quad) {
    const int64_t x0 = x - (tw >> 2);
    const int64_t y0 = y - (th >> 2);
    const int64_t cx = x0 + (tw >> 1);
    const int64_t cy = y0 + (th >> 1);
    px[0] = x0, py[0] = y0;
    px[1] = x0 + tw, py[1] = y0;
    px[2] = x0, py[2] = y0 + th;
    px[3] = x0 + tw, py[3] = y0 + th;
    // The corners turn about (cx, cy) using the bank's Sin and OneMinusCos tables, scaled by
    // 1/1024. Any other angle leaves the picture unturned.
    if (angle >= 0 && angle <= 359) {
      const int64_t sn = bank.Sin[angle];
      const int64_t omc = bank.OneMinusCos[angle];
      for (int i = 0; i < 4; ++i) {
        const int64_t dx = px[i] - cx;
        const int64_t dy = py[i] - cy;
        py[i] = py[i] - ((dx * sn + dy * omc) >> 10);
        px[i] = px[i] + ((dy * sn - dx * omc) >> 10);
      }
    }
    // The box reaches half the picture's size beyond the unturned corners on each side. Cells of
    // turned corners that fall outside it are dropped by the bounds test in the row walk.
    left = x0 - (tw >> 1);
    top = y0 - (th >> 1);
    right = x0 + tw + (tw >> 1);
    bottom = y0 + th + (th >> 1);
  } else {
    // setQuadCorners stores the corners as x1, y1 ... x4, y4. Each one is doubled about their
    // mean: corners (10,10), (30,10), (10,20), (30,20) have mean (20,15), so P1 becomes (0,5).
    const int32_t* q = bank.quadCorners;
    const int64_t cx = (int64_t(q[0]) + q[2] + q[4] + q[6]) >> 2;
    const int64_t cy = (int64_t(q[1]) + q[3] + q[5] + q[7]) >> 2;
    for (int i = 0; i < 4; ++i) {
      px[i] = 2 * int64_t(q[2 * i]) - cx;
      py[i] = 2 * int64_t(q[2 * i + 1]) - cy;
    }
    left = std::min({px[0], px[1], px[2], px[3]});
    right = std::max({px[0], px[1], px[2], px[3]});
    top = std::min({py[0], py[1], py[2], py[3]});
    bottom = std::max({py[0], py[1], py[2], py[3]});
  }

  const int64_t W = right - left + 1;
  const int64_t H = bottom - top + 1;
  // Each side is tested first: far corners make W x H pass even 64 bits.
  if (W <= 0 || H <= 0 || W > kTransformGridLimit || H > kTransformGridLimit ||
      W * H > kTransformGridLimit)
    return;

  // The screen area covered by the grid is W / 2 pixels around the box middle. With W 81, sx0 is
  // mx - 20 and sx1 is mx + 19, giving 40 pixels or 80 cells.
  const int64_t mx = (left + right) >> 1;
  const int64_t my = (top + bottom) >> 1;
  const int64_t sx0 = mx - (W >> 2), sx1 = mx + (W >> 2) - 1;
  const int64_t sy0 = my - (H >> 2), sy1 = my + (H >> 2) - 1;
  // A grid wholly off the screen draws nothing. vx0 ... vy1 limit both the copy in and the copy
  // out to visible pixels.
  if (sx0 > kLastX || sx1 < 0 || sy0 > kLastY || sy1 < 0) return;
  const int64_t vx0 = std::max<int64_t>(sx0, 0), vx1 = std::min<int64_t>(sx1, kLastX);
  const int64_t vy0 = std::max<int64_t>(sy0, 0), vy1 = std::min<int64_t>(sy1, kLastY);

  // The grid starts as the screen under it, every cell marked open.
  uint32_t* grid = bank.scratch;
  for (int64_t sy = vy0; sy <= vy1; ++sy) {
    const uint32_t* row = gFrameBuffer + sy * kFrameWidth;
    uint32_t* g0 = grid + (2 * (sy - sy0)) * W;
    uint32_t* g1 = g0 + W;
    for (int64_t sx = vx0; sx <= vx1; ++sx) {
      const uint32_t v = row[sx] | kOpenMark;
      const int64_t gx = 2 * (sx - sx0);
      g0[gx] = g0[gx + 1] = g1[gx] = g1[gx + 1] = v;
    }
  }

  // The corners are moved into grid coordinates, with the box's top-left corner at 0,0.
  for (int i = 0; i < 4; ++i) {
    px[i] -= left;
    py[i] -= top;
  }
  // n, the number of row steps, is the longer of the two side edges, measured as the larger of
  // each edge's x and y extents. It is at least 1 so that the divisions below are safe.
  const int64_t leftLen = std::max(abs64(px[2] - px[0]), abs64(py[2] - py[0]));
  const int64_t rightLen = std::max(abs64(px[3] - px[1]), abs64(py[3] - py[1]));
  const int64_t n = std::max<int64_t>(std::max(leftLen, rightLen), 1);

  const int64_t srcCount = srcW * srcH;
  // Opaque copying (alpha limit 513) writes every source pixel as opaque,
  // transparent ones included.
  const bool opaqueCopy = bank.alphaLimit == 513;
  const uint32_t limit = uint32_t(std::clamp<int32_t>(bank.alphaLimit, 0, 255));
  const bool additive = bank.additive;
  // These are per-step moves in 16.16 along the left edge P1→P3 and the right edge P2→P4.
  const int64_t stepAx = ((px[2] - px[0]) * 65536) / n, stepAy = ((py[2] - py[0]) * 65536) / n;
  const int64_t stepBx = ((px[3] - px[1]) * 65536) / n, stepBy = ((py[3] - py[1]) * 65536) / n;
  // Source rows per step in 16.16. With srcH 16 and n 64 this is 16384, a quarter row per step.
  const int64_t rowStep = (srcH << 16) / n;

  // Each t draws one line from the left-edge point a to the right-edge point b, taking its pixels
  // from source row (rowStep * t) >> 16.
  for (int64_t t = 0; t <= n - 2; ++t) {
    const int64_t ax = px[0] + ((stepAx * t) >> 16), ay = py[0] + ((stepAy * t) >> 16);
    const int64_t bx = px[1] + ((stepBx * t) >> 16), by = py[1] + ((stepBy * t) >> 16);
    const int64_t dx = bx - ax, dy = by - ay;
    const int64_t adx = abs64(dx), ady = abs64(dy);
    const int64_t L = adx + ady;
    // L is the line's Manhattan length. Each step moves one cell in x or in y, and lines shorter
    // than 2 cells are skipped.
    if (L < 2) continue;
    int64_t gainX, costY;
    // The error terms are in 2^13 units and their ratio is the line's slope. For dx 6 and dy 2,
    // gainX is 0x2000 and costY is 3 * 0x2000, giving three x steps for each y step. The huge
    // value for dy == 0 keeps a flat line from ever stepping in y.
    if (ady < adx) {
      gainX = 0x2000;
      costY = dy == 0 ? 0x40000000 : (adx << 13) / ady;
    } else {
      costY = 0x2000;
      gainX = dx == 0 ? 0x40000000 : (ady << 13) / adx;
    }
    int64_t err = (gainX - costY) / 2;
    const int64_t stepX = sign64(dx), stepY = sign64(dy);
    const int64_t row = (rowStep * t) >> 16;
    // acc is the source index in 13-bit fixed point, starting at the row's start within the frame.
    // inc spreads one frame width over L cells: a width of 16 with L 32 gives 4096, half a pixel
    // per cell.
    int64_t acc = (row * srcW + frameOffset) << 13;
    const int64_t inc = (frameWidth << 13) / L;
    int64_t cx = ax, cy = ay;
    for (int64_t k = 0; k < L - 1; ++k) {
      const int64_t index = acc >> 13;
      // Cells outside the grid and indices past the picture are skipped, but acc and the position
      // still advance.
      if (cx >= 0 && cx < W && cy >= 0 && cy < H && index < srcCount) {
        uint32_t& cell = grid[cy * W + cx];
        // Only open cells are written, so the first source pixel to reach a cell wins. Each write
        // below clears bit 24 through & 0xFE or 0xFE000000.
        if (cell & kOpenMark) {
          const uint32_t s = src[index];
          uint32_t a = opaqueCopy ? 255 : s >> 24;
          if (a > limit) a = limit;
          if (additive) {
            uint32_t alpha = a + (cell >> 24);
            if (alpha > 255) alpha = 255;
            cell = (addSaturated(s, cell) & 0x00FFFFFFu) | (alpha & 0xFE) << 24;
          } else if (a == 255) {
            // Alpha 254: what an opaque source less one gives, and closed
            // (bit 24 clear) also for a source that was not opaque.
            cell = (s & 0x00FFFFFFu) | 0xFE000000u;
          } else if (a != 0) {
            cell = blendColour(s, cell, a) | (a & 0xFE) << 24;
          }
        }
      }
      acc += inc;
      if (err < 0) {
        cx += stepX;
        err += gainX;
      } else {
        cy += stepY;
        err -= costY;
      }
    }
  }

  // Each screen pixel becomes the mean of its four cells, with the alpha byte
  // of the top-left one.
  for (int64_t sy = vy0; sy <= vy1; ++sy) {
    uint32_t* row = gFrameBuffer + sy * kFrameWidth;
    const uint32_t* g0 = grid + (2 * (sy - sy0)) * W;
    const uint32_t* g1 = g0 + W;
    for (int64_t sx = vx0; sx <= vx1; ++sx) {
      const int64_t gx = 2 * (sx - sx0);
      const uint32_t c00 = g0[gx], c01 = g0[gx + 1], c10 = g1[gx], c11 = g1[gx + 1];
      // Each channel sum of four bytes is at most 1020, and >> 2 brings it back to a byte.
      // Example: 10, 20, 30 and 40 give 25.
      uint32_t out = c00 & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((c00 >> shift) & 0xFF) + ((c01 >> shift) & 0xFF) +
                             ((c10 >> shift) & 0xFF) + ((c11 >> shift) & 0xFF);
        out |= (sum >> 2) << shift;
      }
      row[sx] = out;
    }
  }
}

// True when a line between the two points cannot touch the frame: both lie
// beyond the same edge (with a margin for the rounding of the steps). Spares
// walking far lines point by point.
bool lineMissesFrame(int x1, int y1, int x2, int y2) {
  // Both ends must lie more than two pixels past the same edge.
  return (x1 < -2 && x2 < -2) || (y1 < -2 && y2 < -2) || (x1 > kLastX + 2 && x2 > kLastX + 2) ||
         (y1 > kLastY + 2 && y2 > kLastY + 2);
}

// Steps of the error-term line shared by drawLine and drawGlowLine.
struct LineWalk {
  // These hold the position, the step count, the signs of each axis, the 16.16 error amounts for a
  // straight and a diagonal step, and the running error.
  int64_t x, y, n, sx, sy, inc, dec, err;
  bool xMajor;
};

LineWalk startLine(int x1, int y1, int x2, int y2) {
  LineWalk w{};
  const int64_t dx = abs64(int64_t(x2) - x1), dy = abs64(int64_t(y2) - y1);
  w.x = x1;
  w.y = y1;
  w.sx = sign64(int64_t(x2) - x1);
  w.sy = sign64(int64_t(y2) - y1);
  // The longer axis steps on every move. inc is minor / major in 16.16. Example: dx 4, dy 1 gives
  // inc 16384, dec 49152 and a starting err of -16384. A zero-length line gets n 0, and the test
  // on dy avoids dividing by zero.
  w.xMajor = dx > dy;
  if (w.xMajor) {
    w.n = dx;
    w.inc = (dy << 16) / dx;
  } else {
    w.n = dy;
    w.inc = dy == 0 ? 0 : (dx << 16) / dy;
  }
  w.dec = 0x10000 - w.inc;
  w.err = (w.inc - w.dec) / 2;
  return w;
}

void stepLine(LineWalk& w) {
  // A positive error takes a diagonal step and pays dec. Otherwise the walk steps along the major
  // axis and gains inc.
  if (w.err > 0) {
    w.x += w.sx;
    w.y += w.sy;
    w.err -= w.dec;
  } else {
    if (w.xMajor) w.x += w.sx;
    else w.y += w.sy;
    w.err += w.inc;
  }
}

}  // namespace

void clearScreen(uint32_t colour) {
  if (gFrameBuffer == nullptr) return;
  // The test holds only when all four bytes are equal, such as 0 or 0x7F7F7F7F. Only then can
  // memset fill whole pixels.
  if ((colour & 0xFF) * 0x01010101u == colour) {  // black and other one-byte colours
    std::memset(gFrameBuffer, int(colour & 0xFF), size_t(kFramePixelCount) * 4);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(int(colour));
  // Sixteen pixels per pass. The scalar loop finishes the rest, or does all the work without SSE2.
  for (; i + 16 <= kFramePixelCount; i += 16) {
    auto* p = reinterpret_cast<__m128i*>(gFrameBuffer + i);
    _mm_storeu_si128(p, four);
    _mm_storeu_si128(p + 1, four);
    _mm_storeu_si128(p + 2, four);
    _mm_storeu_si128(p + 3, four);
  }
#endif
  for (; i < kFramePixelCount; ++i) gFrameBuffer[i] = colour;
}

void fillRect(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (gFrameBuffer == nullptr) return;
  // The corners are inclusive and clamped to the frame. A rectangle whose clamped corners are
  // inverted draws nothing.
  x1 = std::clamp(x1, 0, kLastX);
  x2 = std::clamp(x2, 0, kLastX);
  y1 = std::clamp(y1, 0, kLastY);
  y2 = std::clamp(y2, 0, kLastY);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    uint32_t* row = gFrameBuffer + y * kFrameWidth;
    std::fill(row + x1, row + x2 + 1, colour);
  }
}

void drawScaled(PictureBank& bank, int slot, int x, int y, int frame, int picture) {
  if (slot < 0 || slot >= kSlotCount || gFrameBuffer == nullptr) return;
  const PictureSlot& ps = bank.slots[slot];
  // A picture of 1 selects the normal pixels; any other value selects the hires ones.
  const bool normal = picture == 1;
  const uint32_t* src = normal ? ps.pixels : ps.hiresPixels;
  const int32_t w = normal ? ps.width : ps.hiresWidth;
  const int32_t h = normal ? ps.height : ps.hiresHeight;
  if (src == nullptr || w <= 0 || h <= 0) return;
  // Here a strip holds w / h frames. Frame -1 draws the whole width.
  if (frame > w / h - 1) return;
  int64_t offset = 0;
  int64_t last = w - 1;
  if (frame >= 0) {
    offset = int64_t(frame) * h;
    last = h - 1;
  }
  // first and last are picture columns kept on the screen. For x -3 and width 10, first is 3 and
  // last is 9, so 7 pixels land on screen columns 0 ... 6.
  if (int64_t(x) + last > kLastX) last = kLastX - int64_t(x);
  const int64_t first = x < 0 ? -int64_t(x) : 0;
  if (first > last) return;
  const int64_t r0 = std::max<int64_t>(0, -int64_t(y));
  const int64_t r1 = std::min<int64_t>(h - 1, kLastY - int64_t(y));
  const int count = int(last - first + 1);
  for (int64_t r = r0; r <= r1; ++r) {
    const uint32_t* s = src + r * w + offset + first;
    uint32_t* d = gFrameBuffer + (int64_t(y) + r) * kFrameWidth + (int64_t(x) + first);
    blendRow(bank, d, s, count);
  }
}

void draw(PictureBank& bank, int slot, int x, int y) { drawScaled(bank, slot, x, y, -1, 1); }

void drawFrame(PictureBank& bank, int slot, int x, int y, int frame) {
  drawScaled(bank, slot, x, y, frame, 1);
}

void drawRotated(PictureBank& bank, int slot, int x, int y, int angle) {
  transformedDraw(bank, slot, x, y, angle, -1, false);
}

void drawRotatedFrame(PictureBank& bank, int slot, int x, int y, int angle, int frame) {
  transformedDraw(bank, slot, x, y, angle, frame, false);
}

void drawQuad(PictureBank& bank, int slot, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
              int y4, int frame) {
  // The corners are stored in the bank before transformedDraw reads them. In quad mode the 0, 0
  // position and the angle are not used.
  setQuadCorners(bank, x1, y1, x2, y2, x3, y3, x4, y4);
  transformedDraw(bank, slot, 0, 0, 0, frame, true);
}

void drawLine(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (gFrameBuffer == nullptr || lineMissesFrame(x1, y1, x2, y2)) return;
  LineWalk w = startLine(x1, y1, x2, y2);
  // The walk plots n points from (x1,y1), so the final point is never plotted and a zero-length
  // line draws nothing.
  for (int64_t i = 0; i < w.n; ++i) {
    if (onScreen(w.x, w.y)) gFrameBuffer[w.y * kFrameWidth + w.x] = colour;
    stepLine(w);
  }
}

// Plots L + 1 points spaced 1/L of the vector apart, and points may repeat. (0,0) to (3,1) has L 4
// and plots (0,0), (0,0), (1,0), (2,0), (3,1).
void drawLineDda(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (gFrameBuffer == nullptr || lineMissesFrame(x1, y1, x2, y2)) return;
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  const int64_t L = abs64(dx) + abs64(dy);
  const int64_t stepX = L == 0 ? 0 : (dx * 65536) / L;
  const int64_t stepY = L == 0 ? 0 : (dy * 65536) / L;
  for (int64_t i = 0; i <= L; ++i) {
    const int64_t px = x1 + ((stepX * i) >> 16);
    const int64_t py = y1 + ((stepY * i) >> 16);
    if (onScreen(px, py)) gFrameBuffer[py * kFrameWidth + px] = colour;
  }
}

// Only modes 0 and 1 draw. The tag goes into each pixel's alpha byte, and pixels already holding
// it are skipped, so a tagged pixel is brightened once. Mode 1 scales the added colour by k / 256
// over the last 255 points: a byte of 200 at k 128 adds 100.
void drawGlowLine(int x1, int y1, int x2, int y2, uint32_t colour, int mode, int tag) {
  if (gFrameBuffer == nullptr || (mode != 0 && mode != 1) || lineMissesFrame(x1, y1, x2, y2))
    return;
  LineWalk w = startLine(x1, y1, x2, y2);
  const uint32_t tagByte = uint32_t(tag) & 0xFF;
  for (int64_t i = 0; i <= w.n; ++i) {
    if (onScreen(w.x, w.y)) {
      uint32_t& p = gFrameBuffer[w.y * kFrameWidth + w.x];
      if ((p >> 24) != tagByte) {
        const int64_t k = w.n - i;
        uint32_t out = tagByte << 24;
        for (int shift = 0; shift < 24; shift += 8) {
          uint32_t add = (colour >> shift) & 0xFF;
          if (mode == 1 && k <= 255) add = uint32_t((int64_t(add) * k) >> 8);
          uint32_t v = ((p >> shift) & 0xFF) + add;
          out |= (v > 255 ? 255u : v) << shift;
        }
        p = out;
      }
    }
    stepLine(w);
  }
}

void rotatePoint(const PictureBank& bank, int32_t& x, int32_t& y, int angle, int32_t cx,
                 int32_t cy) {
  // Uses the same turn as transformedDraw, about (cx, cy). An angle outside 0 ... 359 leaves the
  // point unchanged, and the result is cut to 32 bits.
  if (angle < 0 || angle > 359) return;
  // Products of a coordinate and a table entry pass 2^31 for far points.
  const int64_t dx = int64_t(x) - cx, dy = int64_t(y) - cy;
  const int64_t sn = bank.Sin[angle], omc = bank.OneMinusCos[angle];
  const int64_t ny = y - ((dx * sn + dy * omc) >> 10);
  const int64_t nx = x + ((dy * sn - dx * omc) >> 10);
  y = int32_t(ny);
  x = int32_t(nx);
}

// Scales the vector from (x2,y2) to (x1,y1) to a Manhattan length of about 40 and looks it up in
// Direction, whose rows are 82 wide. Index 3320 = 40 * 82 + 40 is the centre, so gx and gy in -40
// ... 40 give indices 0 ... 6640. Equal points read the centre entry.
int angleOf(const PictureBank& bank, int x1, int y1, int x2, int y2) {
  const int64_t dx = int64_t(x1) - x2, dy = int64_t(y1) - y2;
  int64_t s = abs64(dx) + abs64(dy);
  if (s == 0) s = 1;
  const int64_t gx = (dx * 40) / s, gy = (dy * 40) / s;
  const int32_t v = bank.Direction[3320 + gx + 82 * gy];
  return std::clamp(v, 0, 359);
}
