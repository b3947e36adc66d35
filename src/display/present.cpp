// Bringing the frame to the screen: the 1:1 copy, the area-averaging
// reduction, the centred copy (single or doubled) with its border, the
// smoothing enlargement and the windowed copy. 13-bit fixed point throughout:
// 8192 stands for one pixel.
#include "display/present.h"

#include <algorithm>
#include <cstring>

#include "pictures/picture_bank.h"
#include "platform/platform.h"
#include "shell/engine_log.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// The colour table spread into one word per channel value, so that a mapped
// pixel is three look-ups and two ORs.
struct ChannelTables {
  uint32_t blue[256], green[256], red[256];
  explicit ChannelTables(const uint8_t* t) {
    for (int i = 0; i < 256; ++i) {
      blue[i] = t[i];
      green[i] = uint32_t(t[i]) << 8;
      red[i] = uint32_t(t[i]) << 16;
    }
  }
  uint32_t map(uint32_t v) const {
    return blue[v & 0xFF] | green[(v >> 8) & 0xFF] | red[(v >> 16) & 0xFF];
  }
};

// One row through the colour table, four pixels per step.
void mapRow(uint32_t* dst, const uint32_t* src, int count, const ChannelTables& t) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    dst[i] = t.map(src[i]);
    dst[i + 1] = t.map(src[i + 1]);
    dst[i + 2] = t.map(src[i + 2]);
    dst[i + 3] = t.map(src[i + 3]);
  }
  for (; i < count; ++i) dst[i] = t.map(src[i]);
}

// The averaged pixel of accumulated channels and their weight. The products
// stay small at sensible sizes but pass 2^31 when a tiny screen gathers many
// pixels into one: 64 bits.
inline uint32_t resolvePixel(const int16_t* reciprocal, int32_t b, int32_t g, int32_t r,
                             int32_t weight) {
  const int64_t q = reciprocal[weight & 4095];
  const int64_t v = ((b * q) >> 8) + ((g * q) & ~int64_t(0xFF)) + (((r * q) >> 8) << 16);
  return static_cast<uint32_t>(v);
}

void fillChangeBuffer(Display& d) {
  std::fill(d.changeBuffer, d.changeBuffer + kChangeBufferWords, kChangeBufferRefresh);
}

inline int channelSum(uint32_t p) { return int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF); }

// Per-byte average of two pixels.
inline uint32_t average(uint32_t a, uint32_t b) {
  return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + (a & b & 0x01010101u);
}

}  // namespace

PresentPath choosePresentPath(int x, int y, int32_t windowed) {
  // A window always gets the frame copy, whatever resolution the settings
  // name: at 800 x 600 or below no path would draw, and the window would
  // stay black.
  if (windowed != 0) return kPathWindowed;
  if (x == 800 && y == 600) return kPathOriginal;
  if ((x < 800 || y < 600) && int64_t(x) * y <= kLargestScaledArea && windowed == 0) {
    return kPathLowerOrMixed;
  }
  if ((x > 800 || y > 600) && x >= 800 && y >= 600) return kPathHigher;
  return kPathNone;
}

void presentOriginal(Display& d, const ScreenTarget& t) {
  const uint32_t* src = gFrameBuffer;
  if (d.colourAdjust == 0 && t.pitch == kFrameWidth) {
    // Rows without padding: one block.
    std::memcpy(t.pixels, src, kFramePixelCount * sizeof(uint32_t));
    return;
  }
  const ChannelTables tables(d.colourTable);
  for (int r = 0; r < kFrameHeight; ++r) {
    uint32_t* dst = t.pixels + int64_t(r) * t.pitch;
    if (d.colourAdjust != 0) {
      mapRow(dst, src + r * kFrameWidth, kFrameWidth, tables);
    } else {
      std::memcpy(dst, src + r * kFrameWidth, kFrameWidth * sizeof(uint32_t));
    }
  }
}

void paintBorder(Display& d, const ScreenTarget& t, int x, int y, int ox, int oy) {
  if (d.borderPicture == -1) {
    if (ox > 0) {
      for (int r = 0; r < y; ++r) {
        uint32_t* row = t.pixels + int64_t(r) * t.pitch;
        std::fill(row, row + ox, 0u);
        std::fill(row + (x - ox), row + x, 0u);
      }
    }
    if (oy > 0) {
      for (int r = 0; r < oy; ++r) {
        uint32_t* top = t.pixels + int64_t(r) * t.pitch;
        uint32_t* bottom = t.pixels + int64_t(y - oy + r) * t.pitch;
        std::fill(top + ox, top + (x - ox), 0u);
        std::fill(bottom + ox, bottom + (x - ox), 0u);
      }
    }
    return;
  }
  // The picture tiles the whole screen, darkened; the frame covers its middle.
  const int slot = d.borderPicture;
  const int32_t w = width(gBank, slot);
  const int32_t h = height(gBank, slot);
  const int shift = (w > x - 1 && h > y - 1) ? 1 : 2;
  const int32_t lastU = (w - 1) * shift;
  const int32_t lastV = (h - 1) * shift;
  int32_t v = 0;
  for (int r = 0; r < y; ++r) {
    uint32_t* row = t.pixels + int64_t(r) * t.pitch;
    const bool inside = r >= oy && r <= y - oy - 1;
    int32_t u = 0;
    for (int c = 0; c < x; ++c) {
      if (!inside || c < ox || c > x - ox - 1) {
        const uint32_t p = pixel(gBank, slot, (u * 2) >> shift, (v * 2) >> shift);
        row[c] = ((p >> 1) & 0x7F00u) + ((p & 0xFFu) >> 1) + ((p >> 1) & 0x7F0000u);
      }
      u = u >= lastU ? 0 : u + 1;
    }
    v = v >= lastV ? 0 : v + 1;
  }
}

void presentLowerOrMixed(Display& d, const ScreenTarget& t, int x, int y) {
  const uint32_t* frame = PresentedFrame(d);
  if (d.refreshCountdown == 0 || d.refreshCountdown == 390) fillChangeBuffer(d);
  int32_t sx, ox, sy, oy;
  if (x <= 800) { sx = x * 8192 / 800; ox = 0; } else { sx = 8192; ox = (x - 800) / 2; }
  if (y <= 600) { sy = y * 8192 / 600; oy = 0; } else { sy = 8192; oy = (y - 600) / 2; }

  uint32_t* change = d.changeBuffer;
  const int16_t* weights = d.reductionDirect;
  int32_t ay = 0;
  int32_t previousRow = -1;
  for (int r = 0; r < kFrameHeight; ++r, ay += sy) {
    const int32_t dr = ay >> 13;
    if (dr == previousRow) continue;  // already gathered with an earlier row
    previousRow = dr;
    int n = 0;
    for (int k = 1; k <= 14; ++k) {
      if (((ay + k * sy) >> 13) != dr) break;
      n = k;
    }
    if (n == 14) n = 0;
    if (r + n > 599) n = 599 - r;

    uint32_t* dst = t.pixels + int64_t(oy + dr) * t.pitch + ox;
    int32_t accB = 0, accG = 0, accR = 0, accW = 0;
    int32_t carB = 0, carG = 0, carR = 0, carW = 0;
    int32_t run = 0, warm = 2, lastColumn = 1313;
    int32_t ax = 0;
    for (int c = 0; c < kFrameWidth; ++c, ax += sx) {
      for (int rr = r; rr <= r + n; ++rr) {
        const uint32_t* row = frame + rr * kFrameWidth;
        if (c < 791) {
          uint32_t* seen = change + rr * kFrameWidth + c + 8;
          if (row[c + 8] != *seen) {
            *seen = row[c + 8];
            run = 0;
          }
        } else {
          run = 0;
        }
        if (run < 18) {
          const int32_t w = weights[(ax & 8191) + sx];
          const int32_t keep = 8192 - w;
          const uint32_t p = row[c];
          const int32_t b = p & 0xFF, g = (p >> 8) & 0xFF, red = (p >> 16) & 0xFF;
          accB += ((b * keep) >> 13) + carB;
          accG += ((g * keep) >> 13) + carG;
          accR += ((red * keep) >> 13) + carR;
          accW += (keep >> 6) + carW;
          carB = (b * w) >> 13;
          carG = (g * w) >> 13;
          carR = (red * w) >> 13;
          carW = w >> 6;
        } else {
          warm = 0;
        }
      }
      const int32_t dc = ax >> 13;
      if (dc != lastColumn) {
        if (warm < 2) {
          ++warm;
        } else {
          dst[dc] = resolvePixel(d.reciprocal, accB, accG, accR, accW);
        }
        accB = accG = accR = accW = 0;
        lastColumn = dc;
      }
      ++run;
    }
  }
  if (d.borderCountdown == 0) paintBorder(d, t, x, y, ox, oy);
}

void presentHigherDirect(Display& d, const ScreenTarget& t, int x, int y) {
  int factor, ox, oy;
  if (x >= 1600 && y >= 1200) {
    factor = 2;
    ox = (x - 1600) / 2;
    oy = (y - 1200) / 2;
  } else {
    factor = 1;
    ox = (x - 800) / 2;
    oy = (y - 600) / 2;
  }
  if (d.borderCountdown == 0) paintBorder(d, t, x, y, ox, oy);
  if (factor == 2) {
    const uint32_t* src = PresentedFrame(d);
    for (int r = 0; r < kFrameHeight; ++r) {
      uint32_t* top = t.pixels + int64_t(oy + 2 * r) * t.pitch + ox;
      uint32_t* bottom = top + t.pitch;
      const uint32_t* row = src + r * kFrameWidth;
      for (int c = 0; c < kFrameWidth; ++c) {
        const uint32_t p = row[c];
        top[2 * c] = p;
        top[2 * c + 1] = p;
        bottom[2 * c] = p;
        bottom[2 * c + 1] = p;
      }
    }
    return;
  }
  const uint32_t* src = gFrameBuffer;
  const ChannelTables tables(d.colourTable);
  for (int r = 0; r < kFrameHeight; ++r) {
    uint32_t* dst = t.pixels + int64_t(oy + r) * t.pitch + ox;
    if (d.colourAdjust != 0) {
      mapRow(dst, src + r * kFrameWidth, kFrameWidth, tables);
    } else {
      std::memcpy(dst, src + r * kFrameWidth, kFrameWidth * sizeof(uint32_t));
    }
  }
}

namespace {

// The smoothing path's state for one presentation.
struct Smoother {
  Display& d;
  const ScreenTarget& t;
  const uint32_t* frame;  // the frame as shown (PresentedFrame)
  int32_t sx, sy;      // one work pixel in 1/8192 of a screen pixel
  int32_t cols, rows;  // screen area the work picture reaches
  uint32_t* grid;      // 2400 x 1800 cells of two words

  // Rebuilds the 3 x 3 work block at (3c, 3r) from the frame window whose
  // top-left pixel is (c, r).
  void rebuild(int c, int r) const {
    const uint32_t* f = frame + r * kFrameWidth + c;
    const uint32_t NW = f[0], N = f[1], NE = f[2];
    const uint32_t W = f[800], C = f[801], E = f[802];
    const uint32_t SW = f[1600], S = f[1601], SE = f[1602];
    const int sNW = channelSum(NW), sN = channelSum(N), sNE = channelSum(NE);
    const int sW = channelSum(W), sC = channelSum(C), sE = channelSum(E);
    const int sSW = channelSum(SW), sS = channelSum(S), sSE = channelSum(SE);
    const int mean = (sNW + sN + sNE + sW + sC + sE + sSW + sS + sSE) / 9;
    const int k = (sNW > mean) + (sN > mean) + (sNE > mean) + (sW > mean) + (sC > mean) +
                  (sE > mean) + (sSW > mean) + (sS > mean) + (sSE > mean);
    const int tolerance = ((sC * 5) >> 5) + 50;
    const int twiceC = 2 * sC;
    bool nw, ne, sw, se;
    if (k < 5) {
      nw = (sN + sW > twiceC) || (sNW < sC);
      ne = (sN + sE > twiceC) || (sNE < sC);
      sw = (sS + sW > twiceC && sSW > sC) || (sSW < sC);
      se = (sS + sE > twiceC && sSE > sC) || (sSE < sC);
    } else {
      nw = (sN + sW < twiceC) || (sNW > sC);
      ne = (sN + sE < twiceC) || (sNE > sC);
      sw = (sS + sW < twiceC && sSW < sC) || (sSW > sC);
      se = (sS + sE < twiceC && sSE < sC) || (sSE > sC);
    }
    uint32_t vNW = C, vNE = C, vSW = C, vSE = C;
    bool neChanged = false;
    if (nw && std::abs(sN - sW) < tolerance) vNW = average(N, W);
    if (ne && std::abs(sN - sE) < tolerance) {
      vNE = average(N, E);
      neChanged = true;
    }
    if (sw && std::abs(sS - sW) < tolerance) vSW = average(S, W);
    if (se && std::abs(sS - sE) < tolerance) vSE = average(S, E);
    uint32_t* b = d.workPicture + (3 * r) * kWorkWidth + 3 * c;
    b[0] = vNW;
    b[1] = neChanged ? vNE : vNW;
    b[2] = vNE;
    b += kWorkWidth;
    b[0] = vNW;
    b[1] = C;
    b[2] = vNE;
    b += kWorkWidth;
    b[0] = vSW;
    b[1] = C;
    b[2] = vSE;
  }

  // Marks the screen cells of a run of rebuilt blocks c0 ... c1 in frame row
  // r, and their rows.
  void markRun(int c0, int c1, int r) const {
    const int32_t first = (3 * c0 * sx) >> 13;
    const int32_t last = std::min<int32_t>((((3 * c1 + 2) * sx) >> 13) + 1, cols - 1);
    const int32_t top = (3 * r * sy) >> 13;
    const int32_t bottom = std::min<int32_t>(((3 * r + 2) * sy) >> 13, rows - 1);
    for (int32_t y = top; y <= bottom; ++y) {
      d.lineFlags[y] = 1;
      std::memset(dirty + int64_t(y) * kGridWidth + first, 1, size_t(last - first + 1));
    }
  }

  // Every marked screen row: its marked cells are cleared, gathered again
  // from every work pixel that lands in them (a work pixel's share spills into
  // the next column by the reduction table's weight), written to the screen
  // and cleared; then the mark is cleared.
  void reduceMarkedRows() const {
    for (int32_t y = 0; y < rows; ++y) {
      if (d.lineFlags[y] == 0) continue;
      d.lineFlags[y] = 0;
      uint8_t* marks = dirty + int64_t(y) * kGridWidth;
      for (int32_t c0 = 0; c0 < cols; ++c0) {
        if (marks[c0] == 0) continue;
        int32_t c1 = c0;
        while (c1 + 1 < cols && marks[c1 + 1] != 0) ++c1;
        std::memset(marks + c0, 0, size_t(c1 - c0 + 1));
        reduceSpan(y, c0, c1);
        c0 = c1;
      }
    }
  }

  // Screen row y, cells c0 ... c1: cleared, gathered again, written, cleared.
  void reduceSpan(int32_t y, int32_t c0, int32_t c1) const {
    const int16_t* weights = d.reductionSmooth;
    {
      uint32_t* gridRow = grid + int64_t(y) * kGridWidth * 2;
      std::memset(gridRow + c0 * 2, 0, size_t(c1 - c0 + 1) * 8);
      // Work rows of this screen row; work columns whose own or spill column
      // is in c0 ... c1.
      const int32_t firstRow = (y * 8192 + sy - 1) / sy;
      const int32_t lastRow = std::min<int32_t>(((y + 1) * 8192 - 1) / sy, kWorkHeight - 1);
      const int32_t firstCol = c0 > 0 ? ((c0 - 1) * 8192 + sx - 1) / sx : 0;
      const int32_t lastCol = std::min<int32_t>(((c1 + 1) * 8192 - 1) / sx, kWorkWidth - 1);
      for (int32_t R = firstRow; R <= lastRow; ++R) {
        const uint32_t* work = d.workPicture + R * kWorkWidth;
        for (int32_t X = firstCol; X <= lastCol; ++X) {
          const int32_t ax = X * sx;
          const int32_t col = ax >> 13;
          const int32_t w = weights[(ax & 8191) + sx];
          const uint32_t p = work[X];
          const int32_t b = p & 0xFF, g = (p >> 8) & 0xFF, red = (p >> 16) & 0xFF;
          if (col >= c0 && col <= c1) {
            const int32_t keep = 8192 - w;
            uint32_t* cell = gridRow + col * 2;
            cell[0] += uint32_t((b * keep) >> 13) + (uint32_t(keep >> 6) << 15);
            cell[1] += uint32_t((red * keep) >> 13) + (uint32_t((g * keep) >> 13) << 15);
          }
          if (w > 0 && col + 1 >= c0 && col + 1 <= c1) {
            uint32_t* cell = gridRow + (col + 1) * 2;
            cell[0] += uint32_t((b * w) >> 13) + (uint32_t(w >> 6) << 15);
            cell[1] += uint32_t((red * w) >> 13) + (uint32_t((g * w) >> 13) << 15);
          }
        }
      }
      uint32_t* dst = t.pixels + int64_t(y) * t.pitch;
      uint32_t* cell = gridRow + c0 * 2;
      for (int32_t c = c0; c <= c1; ++c, cell += 2) {
        if (cell[0] == 0 && cell[1] == 0) continue;
        const int32_t b = cell[0] & 0x7FFF;
        const int32_t weight = (cell[0] >> 15) & 0xFFF;
        const int32_t red = cell[1] & 0x7FFF;
        const int32_t g = (cell[1] >> 15) & 0x7FFF;
        dst[c] = resolvePixel(d.reciprocal, b, g, red, weight);
        cell[0] = 0;
        cell[1] = 0;
      }
    }
  }

  uint8_t* dirty;  // per screen cell: recompute it (kGridWidth per row)
};

}  // namespace

namespace {
// Screen cells the rebuilt blocks reach, marked until they are gathered.
uint8_t gDirtyCells[kGridHeight * kGridWidth];
}  // namespace

void presentSmoothing(Display& d, const ScreenTarget& t, int x, int y) {
  if (d.refreshCountdown == 0) {
    fillChangeBuffer(d);
    // The work picture's last three rows and columns are never rebuilt.
    for (int r = 0; r < y; ++r) {
      uint32_t* row = t.pixels + int64_t(r) * t.pitch;
      if (r >= y - 3) {
        std::fill(row, row + x, 0u);
      } else {
        std::fill(row + std::max(0, x - 3), row + x, 0u);
      }
    }
  }
  if (!((x < kWorkWidth || y < kWorkHeight) && int64_t(x) * y <= kLargestScaledArea)) return;
  const uint32_t* frame = PresentedFrame(d);
  Smoother s{d,
             t,
             frame,
             x <= kWorkWidth ? x * 8192 / kWorkWidth : 8192,
             y <= kWorkHeight ? y * 8192 / kWorkHeight : 8192,
             std::min(x, kGridWidth),
             std::min(y, kGridHeight),
             reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(gFrameBuffer) +
                                         kEnlargementGridOffset),
             gDirtyCells};

  // Whether each pixel differs from the change buffer, for the three frame
  // rows a window covers, then ORed per column. Column 800 is the first pixel
  // of the next row, as a window at column 798 reaches it. A pixel is synced
  // only by the last window that covers it, so each row's flags stay valid
  // while they are in use.
  static uint8_t rowDiff[3][kFrameWidth + 1];
  uint32_t* change = d.changeBuffer;
  auto diffRow = [&](int row, uint8_t* out) {
    const uint32_t* f = frame + row * kFrameWidth;
    const uint32_t* seen = change + row * kFrameWidth;
    for (int c = 0; c <= kFrameWidth; ++c) out[c] = f[c] != seen[c];
  };
  diffRow(0, rowDiff[0]);
  diffRow(1, rowDiff[1]);
  for (int r = 0; r < kFrameHeight - 1; ++r) {
    const uint8_t* d0 = rowDiff[r % 3];
    const uint8_t* d1 = rowDiff[(r + 1) % 3];
    uint8_t* d2 = rowDiff[(r + 2) % 3];
    diffRow(r + 2, d2);
    uint8_t column[kFrameWidth + 1];
    for (int c = 0; c <= kFrameWidth; ++c) column[c] = d0[c] | d1[c] | d2[c];
    int runStart = -1;
    uint32_t* sync = change + r * kFrameWidth;
    const uint32_t* source = frame + r * kFrameWidth;
    for (int c = 0; c < kFrameWidth - 1; ++c) {
      const bool differs = (column[c] | column[c + 1] | column[c + 2]) != 0;
      sync[c] = source[c];
      if (differs && c < kFrameWidth - 2) {
        s.rebuild(c, r);
        if (runStart < 0) runStart = c;
      } else if (runStart >= 0) {
        s.markRun(runStart, c - 1, r);
        runStart = -1;
      }
    }
    if (runStart >= 0) s.markRun(runStart, kFrameWidth - 3, r);
  }
  s.reduceMarkedRows();
}

void ktscrHtoSCREEN(Display& d, PlatWindow* window) {
  const bool trace = d.firstCallLog != 0 && gEngineLog.flag != 0;
  if (trace) logLine("ktscrHtoSCREEN start");
  const int x = gSettings.resolutionX;
  const int y = gSettings.resolutionY;
  const int32_t windowed = gSettings.windowed;
  // The resolution is read again on re-activation: keep the weights in step.
  if (d.tablesForX != x) BuildReductionTables(d, x);

  bool draw = true;
  ScreenTarget target = {nullptr, 0, 0, 0};
  if (windowed == 0) {
    draw = false;
    if (d.surface != nullptr) {
      void* pixels = nullptr;
      int pitchBytes = 0;
      PlatLockResult lock;
      do {
        lock = platSurfaceLock(d.surface, &pixels, &pitchBytes);
      } while (lock == kPlatLockStillDrawing);
      if (lock == kPlatLockOk) {
        d.pitch = pitchBytes / 4;
        if (trace) logLine("ktscrHtoSCREEN mem locked. real x:", d.pitch);
        // A surface smaller than the resolution (ktDDrawINI never makes one)
        // is not written at all.
        if (pixels != nullptr && x <= d.surfaceWidth && y <= d.surfaceHeight && d.pitch >= x) {
          target = {static_cast<uint32_t*>(pixels), d.surfaceWidth, d.surfaceHeight, d.pitch};
          draw = true;
        } else {
          platSurfaceUnlock(d.surface);
        }
      }
    }
  }

  if (draw) {
    switch (choosePresentPath(x, y, windowed)) {
      case kPathOriginal:
        presentOriginal(d, target);
        if (trace) logLine("ktscrHtoSCREEN original_res pass");
        break;
      case kPathLowerOrMixed:
        presentLowerOrMixed(d, target, x, y);
        if (trace) logLine("ktscrHtoSCREEN lower_or_mixed_res pass");
        break;
      case kPathWindowed: {
        // Only a client area wholly on the desktop is drawn. The desktop is
        // measured, not taken from the settings: a resolution written there
        // by hand need not be the desktop's.
        const int ox = gShell.originX;
        const int oy = gShell.originY;
        const int sw = platGetSystemMetrics(kSmCxScreen);
        const int sh = platGetSystemMetrics(kSmCyScreen);
        const bool offScreen = ox < 0 || sw <= ox + 798 || oy < 0 || sh <= oy + 598;
        if (!offScreen) {
          const uint32_t* frame = PresentedFrame(d);
          if (trace) logLine("Start copying mem thru DC of GDI");
          PlatDC* dc = platGetDC(window);
          const PlatBitmapInfo info = {800, -600, 1, 32, 0, 1920000};
          const int lines =
              platStretchDIBits(dc, 0, 0, 800, 600, 0, 0, 800, 600, frame, &info);
          if (trace) logLine("StretchDIBits num of copyed lines: ", lines);
          platReleaseDC(window, dc);
        }
        if (trace) logLine("ktscrHtoSCREEN higher_res pass");
        break;
      }
      case kPathHigher:
        if (d.smoothing != 0) {
          presentSmoothing(d, target, x, y);
        } else {
          presentHigherDirect(d, target, x, y);
        }
        if (trace) logLine("ktscrHtoSCREEN higher_res pass");
        break;
      case kPathNone:
        break;
    }
    if (windowed == 0) platSurfaceUnlock(d.surface);
  }

  d.borderCountdown = d.borderCountdown < 1 ? 300 : d.borderCountdown - 1;
  d.refreshCountdown = d.refreshCountdown < 1 ? 400 : d.refreshCountdown - 1;
  if (trace) {
    logLine("ktscrHtoSCREEN fin");
    d.firstCallLog = 0;
  }
}
