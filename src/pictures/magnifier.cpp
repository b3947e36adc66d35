#include "pictures/magnifier.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shell/engine_log.h"

Magnifier gMagnifier;

namespace {

constexpr int kPointValues = 4 * 2 * kMagnifierPatterns;                      // 808
constexpr int kMaskValues = kMagnifierPatterns * kMagnifierMaskSide * kMagnifierMaskSide;  // 4949
constexpr int kPatternValues = kPointValues + kMaskValues;                    // 5757

// Pattern points are local to a 7 x 7 neighbourhood (0 ... 42 units). Values
// from the file are held to one neighbourhood's width beyond either side, so
// a sweep never runs more than a few hundred steps whatever the file says.
constexpr int32_t kPointMin = -42;
constexpr int32_t kPointMax = 84;

// Offset of the local origin from the centre pixel's grid origin.
constexpr int kLocalOrigin = 21;

// The pattern passes: 100 first, then a descending run, then 99 last.
constexpr int kFirstPattern = 100;
constexpr int kLastPattern = 99;
constexpr int kExactRunTop = 27;
constexpr int kTolerantRunTop = 7;

// Tolerances of the tolerant match.
constexpr int kColourTolerance = 40;
constexpr int kAlphaTolerance = 10;

// Sequential reader of whitespace-separated whole numbers. The first token
// that is not a number ends the reading, as a failed stream read would.
struct NumberReader {
  Magnifier& m;
  int count = 0;            // values stored so far
  bool failed = false;
  // Token in progress.
  bool inToken = false;
  bool negative = false;
  bool haveDigit = false;
  int64_t value = 0;

  void store(int64_t v) {
    if (count < kPointValues) {
      // Order: for each pattern k, for each point j: X then Y.
      const int k = count / 8;
      const int j = (count % 8) / 2;
      const int32_t p = v < kPointMin ? kPointMin : (v > kPointMax ? kPointMax : int32_t(v));
      if (count % 2 == 0) m.X[j][k] = p; else m.Y[j][k] = p;
    } else {
      const int i = count - kPointValues;
      const int k = i / 49;
      const int row = (i % 49) / 7;
      const int col = i % 7;
      m.mask[k][row][col] = v != 0 ? 1 : 0;
    }
    ++count;
  }

  void endToken() {
    if (!inToken) return;
    inToken = false;
    if (!haveDigit) { failed = true; return; }
    store(negative ? -value : value);
  }

  // Feeds bytes; returns false once no more values are wanted.
  bool feed(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (failed || count >= kPatternValues) return false;
      const unsigned char ch = static_cast<unsigned char>(p[i]);
      const bool space = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
      if (space) { endToken(); continue; }
      if (!inToken) {
        inToken = true;
        negative = false;
        haveDigit = false;
        value = 0;
        if (ch == '-' || ch == '+') { negative = ch == '-'; continue; }
      }
      if (ch >= '0' && ch <= '9') {
        haveDigit = true;
        // Anything past the point range is clamped anyway; stop growing.
        if (value < 1000000000) value = value * 10 + (ch - '0');
      } else {
        // A number directly followed by other text: the number counts and
        // the reading stops at the text.
        if (haveDigit) endToken();
        failed = true;
        return false;
      }
    }
    return !failed && count < kPatternValues;
  }

  void finish() {
    if (!failed && count < kPatternValues) endToken();
  }
};

void clearPatterns(Magnifier& m) {
  std::memset(m.X, 0, sizeof m.X);
  std::memset(m.Y, 0, sizeof m.Y);
  std::memset(m.mask, 0, sizeof m.mask);
}

inline int absInt(int v) { return v < 0 ? -v : v; }
inline int signOf(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// One call's view of the work.
struct Job {
  const Magnifier& m;
  uint32_t* grid;
  int64_t stride;     // 6w + 6 cells
  int gridW;          // 6w used columns
  int gridH;          // 6h used rows
  int w, h;
  const uint32_t* src;
  bool exact;
};

bool tolerantSame(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (absInt(d) > kColourTolerance) return false;
  }
  return absInt(int(a >> 24) - int(b >> 24)) <= kAlphaTolerance;
}

// The set cells of one pattern's mask other than the centre, as offsets.
struct MaskCells {
  int count = 0;
  int dx[kMagnifierMaskSide * kMagnifierMaskSide];
  int dy[kMagnifierMaskSide * kMagnifierMaskSide];
};

void collectMask(const Magnifier& m, int k, MaskCells& cells) {
  cells.count = 0;
  for (int row = 0; row < kMagnifierMaskSide; ++row) {
    for (int col = 0; col < kMagnifierMaskSide; ++col) {
      if (m.mask[k][row][col] == 0 || (row == 3 && col == 3)) continue;
      cells.dx[cells.count] = col - 3;
      cells.dy[cells.count] = row - 3;
      ++cells.count;
    }
  }
}

bool patternMatches(const Job& job, const MaskCells& cells, bool windowed, int x, int y,
                    uint32_t c) {
  if (windowed) {
    if (x - 3 < 0 || x + 3 > job.w - 1 || y - 3 < 0 || y + 3 > job.h - 1) return false;
  }
  if (!job.exact && (c & 0x00FFFFFFu) == 0) return false;
  for (int i = 0; i < cells.count; ++i) {
    const int px = x + cells.dx[i];
    const int py = y + cells.dy[i];
    // Only pattern 100 can reach past the picture; a cell there never matches.
    if (px < 0 || px >= job.w || py < 0 || py >= job.h) return false;
    const uint32_t p = job.src[int64_t(py) * job.w + px];
    if (job.exact ? p != c : !tolerantSame(p, c)) return false;
  }
  return true;
}

// Paints the cells from E (not included) to F (included), stepping one cell
// in x or in y at a time by a weighted error term.
void paintSegment(const Job& job, int ex, int ey, int fx, int fy, uint32_t c) {
  const int dx = fx - ex;
  const int dy = fy - ey;
  const int adx = absInt(dx);
  const int ady = absInt(dy);
  const int length = adx + ady;
  // 2000 times a grid distance passes 2^31 for the widest pictures the grid
  // takes, so the weights and the error run in 64 bits.
  int64_t gainX;
  int64_t costY;
  if (adx > ady) {
    gainX = 2000;
    costY = ady != 0 ? 2000 * int64_t(adx) / ady : 2000 * int64_t(adx);
  } else {
    costY = 2000;
    gainX = adx != 0 ? 2000 * int64_t(ady) / adx : 2000 * int64_t(ady);
  }
  int64_t err = (gainX - costY) / 2;
  const int sx = signOf(dx);
  const int sy = signOf(dy);
  int x = ex;
  int y = ey;
  for (int i = 0; i < length; ++i) {
    if (err < 0) {
      x += sx;
      err += gainX;
    } else {
      y += sy;
      err -= costY;
    }
    // The walk can overshoot F by a cell; such cells lie outside the used
    // grid and are not painted.
    if (x >= 0 && x < job.gridW && y >= 0 && y < job.gridH) job.grid[int64_t(y) * job.stride + x] = c;
  }
}

void sweep(const Job& job, int k, int x, int y, uint32_t c) {
  const Magnifier& m = job.m;
  const int e0x = 6 * x + m.X[0][k] - kLocalOrigin;
  const int e0y = 6 * y + m.Y[0][k] - kLocalOrigin;
  const int f0x = 6 * x + m.X[2][k] - kLocalOrigin;
  const int f0y = 6 * y + m.Y[2][k] - kLocalOrigin;
  const int dex = m.X[1][k] - m.X[0][k];
  const int dey = m.Y[1][k] - m.Y[0][k];
  const int dfx = m.X[3][k] - m.X[2][k];
  const int dfy = m.Y[3][k] - m.Y[2][k];
  int steps = absInt(dex);
  if (absInt(dey) > steps) steps = absInt(dey);
  if (absInt(dfx) > steps) steps = absInt(dfx);
  if (absInt(dfy) > steps) steps = absInt(dfy);
  if (steps == 0) steps = 1;
  // Points are held to a small range at load, so these products stay tiny.
  const int rex = (dex * 1024) / steps;
  const int rey = (dey * 1024) / steps;
  const int rfx = (dfx * 1024) / steps;
  const int rfy = (dfy * 1024) / steps;
  for (int t = 0; t < steps; ++t) {
    const int ex = e0x + (rex * t) / 1024;
    const int ey = e0y + (rey * t) / 1024;
    const int fx = f0x + (rfx * t) / 1024;
    const int fy = f0y + (rfy * t) / 1024;
    if (ex < 0 || ex >= job.gridW || ey < 0 || ey >= job.gridH) continue;
    if (fx < 0 || fx >= job.gridW || fy < 0 || fy >= job.gridH) continue;
    paintSegment(job, ex, ey, fx, fy, c);
  }
}

void runPass(const Job& job, int k) {
  // The centre cell enables the pattern.
  if (job.m.mask[k][3][3] == 0) return;
  MaskCells cells;
  collectMask(job.m, k, cells);
  // Every pattern but 100 needs its whole 7 x 7 window inside the picture.
  const bool windowed = k != kFirstPattern;
  for (int y = 0; y < job.h; ++y) {
    for (int x = 0; x < job.w; ++x) {
      const uint32_t c = job.src[int64_t(y) * job.w + x];
      if (patternMatches(job, cells, windowed, x, y, c)) sweep(job, k, x, y, c);
    }
  }
}

void reduce(const Job& job, uint32_t* out) {
  const int64_t outStride = 2 * int64_t(job.w) - 1;
  for (int y0 = 0; y0 <= job.gridH - 3; y0 += 3) {
    const uint32_t* r0 = job.grid + int64_t(y0) * job.stride;
    const uint32_t* r1 = r0 + job.stride;
    const uint32_t* r2 = r1 + job.stride;
    uint32_t* dst = out + int64_t(y0 / 3) * outStride;
    const bool clearAlpha = y0 < 6;
    for (int x0 = 0; x0 <= job.gridW - 3; x0 += 3) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int i = 0; i < 3; ++i) {
        const uint32_t cells[3] = {r0[x0 + i], r1[x0 + i], r2[x0 + i]};
        for (uint32_t cell : cells) {
          sum[0] += cell & 0xFF;
          sum[1] += (cell >> 8) & 0xFF;
          sum[2] += (cell >> 16) & 0xFF;
          sum[3] += cell >> 24;
        }
      }
      // Nine bytes of at most 255 average to at most 255: no limiting needed.
      uint32_t v = (sum[0] / 9) | ((sum[1] / 9) << 8) | ((sum[2] / 9) << 16);
      if (!clearAlpha) v |= (sum[3] / 9) << 24;
      dst[x0 / 3] = v;
    }
  }
}

}  // namespace

int loadPatternsFromText(Magnifier& m, const char* text, size_t length) {
  clearPatterns(m);
  NumberReader reader{m};
  if (text != nullptr) reader.feed(text, length);
  reader.finish();
  return reader.count;
}

int loadB(Magnifier& m, const char* path) {
  logLine("loadB start. trying read system file: ", path != nullptr ? path : "");
  clearPatterns(m);
  NumberReader reader{m};
  const int handle = path != nullptr ? platOpen(path, kPlatRead) : -1;
  if (handle >= 0) {
    char buffer[4096];
    for (;;) {
      const int n = platRead(handle, buffer, int(sizeof buffer));
      if (n <= 0) break;
      if (!reader.feed(buffer, size_t(n))) break;
    }
    platClose(handle);
    reader.finish();
  }
  logLine("loadB fin");
  allocateMagnifierGrid(m);
  return reader.count;
}

bool allocateMagnifierGrid(Magnifier& m) {
  if (m.grid != nullptr) return true;
  // The capacity in bytes plus a little slack, in whole cells.
  const int64_t cells = (kMagnifierGridBytes + 10 + 3) / 4;
  m.grid = static_cast<uint32_t*>(std::malloc(size_t(cells) * sizeof(uint32_t)));
  if (m.grid == nullptr) return false;
  m.gridCells = cells;
  return true;
}

bool magnifyFits(int w, int h) {
  if (w < 1 || h < 1) return false;
  // (144 w + 288)(h + 1) passes 2^31 long before the limit is tested.
  return (144 * int64_t(w) + 288) * (int64_t(h) + 1) <= kMagnifierGridBytes;
}

int64_t magnifyBlockPixels(int w, int h) {
  if (!magnifyFits(w, h)) return 0;
  return 4 * (int64_t(w) + 1) * (int64_t(h) + 1) + 3;
}

bool magnifyInto(Magnifier& m, bool exact, int w, int h, const uint32_t* source,
                 uint32_t* output, int64_t outputCapacity) {
  if (source == nullptr || output == nullptr || !magnifyFits(w, h)) return false;
  // The picture plus the one computed pixel that falls after it.
  const int64_t needed = (2 * int64_t(w) - 1) * 2 * int64_t(h) + 1;
  if (outputCapacity < needed) return false;
  if (!allocateMagnifierGrid(m)) return false;

  Job job{m, m.grid, 6 * int64_t(w) + 6, 6 * w, 6 * h, w, h, source, exact};
  for (int y = 0; y < job.gridH; ++y) {
    std::memset(job.grid + int64_t(y) * job.stride, 0, size_t(job.gridW) * sizeof(uint32_t));
  }

  runPass(job, kFirstPattern);
  for (int k = exact ? kExactRunTop : kTolerantRunTop; k >= 0; --k) runPass(job, k);
  runPass(job, kLastPattern);

  reduce(job, output);
  return true;
}

bool magnify(Magnifier& m, int mode, int w, int h, const uint32_t* source, uint32_t** output,
             int64_t outputCapacity) {
  if (output == nullptr || source == nullptr || !magnifyFits(w, h)) return false;
  if (mode == kMagnifyExactInto) {
    return magnifyInto(m, true, w, h, source, *output, outputCapacity);
  }
  if (mode != kMagnifyExact && mode != kMagnifyTolerant) return false;
  if (!allocateMagnifierGrid(m)) return false;
  const int64_t pixels = magnifyBlockPixels(w, h);
  auto* block = static_cast<uint32_t*>(std::calloc(size_t(pixels), sizeof(uint32_t)));
  if (block == nullptr) return false;
  if (!magnifyInto(m, mode == kMagnifyExact, w, h, source, block, pixels)) {
    std::free(block);
    return false;
  }
  *output = block;
  return true;
}
