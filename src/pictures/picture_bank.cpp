/*
 * Keeps the engine's numbered picture slots along with the blend state, the quadrilateral corners,
 * the scratch buffer and the angle tables. Each slot owns its pixel block and its optional
 * twice-size block, both allocated with malloc or calloc. releaseSlot frees both. Pictures enter
 * only empty slots: loadPicture takes the block ktReadPic hands back, and createBlank allocates a
 * zeroed one. magnifySlot replaces the twice-size block through the magnifier. initPictureBank
 * must run before drawing, because it allocates the scratch buffer and builds the angle tables.
 */
#include "pictures/picture_bank.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/frame_buffer.h"
#include "pictures/colour_bytes.h"
#include "pictures/magnifier.h"
#include "pictures/picture_file.h"

PictureBank gBank;

namespace {

bool slotInRange(int slot) { return slot >= 0 && slot < kSlotCount; }

void releaseSlot(PictureSlot& s) {
  std::free(s.pixels);
  std::free(s.hiresPixels);
  // Resetting to the default marks the slot empty (bytesPerPixel 0), which is the test loadPicture
  // and createBlank rely on.
  s = PictureSlot{};
}

void setHiresSize(PictureSlot& s) {
  // For a 10 x 20 picture this gives 19 x 40, the magnifier's output shape. It is set even when no
  // twice-size block exists.
  s.hiresWidth = 2 * s.width - 1;
  s.hiresHeight = 2 * s.height;
}

// An empty slot takes over a new w x h pixel block, without a twice-size picture.
void fillSlot(PictureSlot& s, uint32_t* px, int32_t w, int32_t h) {
  // Only the twice-size block is freed here; both callers first check that the slot is empty, so
  // pixels holds nothing to release.
  std::free(s.hiresPixels);
  s.hiresPixels = nullptr;
  s.pixels = px;
  s.width = w;
  s.height = h;
  s.bytesPerPixel = 4;
  setHiresSize(s);
}

// The pixel at (x, y) of a loaded picture; null outside it.
uint32_t* findPixel(const PictureBank& bank, int slot, int x, int y) {
  if (!slotInRange(slot)) return nullptr;
  const PictureSlot& s = bank.slots[slot];
  if (s.pixels == nullptr || x < 0 || y < 0 || x >= s.width || y >= s.height) return nullptr;
  // The offset is computed in size_t, so y * width cannot overflow int for the largest accepted
  // picture (2^26 pixels).
  return s.pixels + size_t(y) * size_t(s.width) + size_t(x);
}

uint32_t* findScreenPixel(int x, int y) {
  if (gFrameBuffer == nullptr || x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight)
    return nullptr;
  return gFrameBuffer + y * kFrameWidth + x;
}

uint32_t alphaFromColour(uint32_t p, int mode) {
  const int32_t sum = sumOf(p);
  int32_t a = 0;
  switch (mode) {
    case 0: a = 255; break;
    case 1: a = sum == 0 ? 0 : 255; break;
    case 2: a = sum >> 1; break;
    case 3: a = (3 * sum) >> 1; break;
    // Unknown modes leave the pixel unchanged; setAlphaFromColour already rejects them.
    default: return p;
  }
  return withAlpha(p, a);
}

}  // namespace

void buildAngleTables(PictureBank& bank) {
  // One degree is 30 steps of a rotation by 1/k radians.
  {
    double x = 0.0;
    double y = -1024.0;
    const double k = 1719.0335211536624;
    int entry = 0;
    // Each pass rotates (x, y) a little while keeping the radius near 1024. Sampling every 30th
    // step from i = 0 to 10860 yields exactly 363 entries. y starts at -1024, so y + 1024 is 1024
    // (1 - cos).
    for (int i = 0; i < 10861; ++i) {
      x = x - y / k;
      y = y + x / k;
      if (i % 30 == 0 && entry < kAngleTableSize) {
        bank.OneMinusCos[entry] = int32_t(std::floor(y + 1024.0));
        bank.Sin[entry] = int32_t(std::floor(x));
        ++entry;
      }
    }
  }
  // Eight steps per degree on circles of radius 400 ... 410; each point marks
  // the grid cell of its direction.
  std::memset(bank.Direction, 0, sizeof(bank.Direction));
  const double k2 = 458.40893897431;
  for (int r = 400; r <= 410; ++r) {
    double x = 0.0;
    double y = -double(r);
    for (int i = 0; i <= 2888; ++i) {
      x = x - y / k2;
      y = y + x / k2;
      const int32_t X = int32_t(x);
      const int32_t Y = int32_t(y);
      // The L1 norm scales the point into -40 ... 40 on each axis. The zero guard avoids dividing
      // by zero at the origin.
      int32_t s = std::abs(X) + std::abs(Y);
      if (s == 0) s = 1;
      // For example, X = 400, Y = 0 gives s = 400 and idx = 40 + 3320 = 3360. Each point stores i
      // / 8 (a whole degree, 0 ... 361), and later radii overwrite cells that earlier radii set.
      const int32_t idx = (X * 40) / s + 3320 + ((Y * 40) / s) * 82;
      if (idx >= 0 && idx < kDirectionSize) bank.Direction[idx] = i / 8;
    }
  }
}

void initPictureBank(PictureBank& bank) {
  for (PictureSlot& s : bank.slots) releaseSlot(s);
  resetBlend(bank);
  std::memset(bank.quadCorners, 0, sizeof(bank.quadCorners));
  // The scratch buffer survives re-initialisation. If calloc fails it stays null.
  if (bank.scratch == nullptr) {
    const size_t bytes = size_t(kScratchSide) * size_t(kScratchSide) * 4 + 10;
    bank.scratch = static_cast<uint32_t*>(std::calloc(bytes, 1));
  }
  buildAngleTables(bank);
}

void loadPicture(PictureBank& bank, const char* path, int slot) {
  if (!slotInRange(slot) || path == nullptr) return;
  PictureSlot& s = bank.slots[slot];
  if (s.bytesPerPixel != 0) return;  // loading never replaces a picture
  uint32_t* px = nullptr;
  int32_t w = 0;
  int32_t h = 0;
  // Only a return of 4 means success; the slot then takes ownership of px.
  if (ktReadPic(path, &px, &w, &h) != 4) return;
  fillSlot(s, px, w, h);
}

void createBlank(PictureBank& bank, int slot, int width, int height) {
  if (!slotInRange(slot)) return;
  PictureSlot& s = bank.slots[slot];
  if (s.bytesPerPixel != 0) return;
  if (!pictureSizeAccepted(width, height)) return;
  auto* px = static_cast<uint32_t*>(std::calloc(size_t(pictureBlockBytes(width, height)), 1));
  if (px == nullptr) return;
  fillSlot(s, px, width, height);
}

void copyPixels(PictureBank& bank, int destSlot, int sourceSlot) {
  if (!slotInRange(destSlot) || !slotInRange(sourceSlot)) return;
  PictureSlot& d = bank.slots[destSlot];
  const PictureSlot& s = bank.slots[sourceSlot];
  if (d.pixels == nullptr || s.pixels == nullptr) return;
  if (d.width != s.width || d.height != s.height) return;
  // When both slots share one block there is nothing to copy, and memcpy must not be given
  // overlapping ranges.
  if (d.pixels == s.pixels) return;
  std::memcpy(d.pixels, s.pixels, size_t(s.width) * size_t(s.height) * 4);
}

void grabScreen(PictureBank& bank, int slot, int x, int y) {
  if (!slotInRange(slot) || gFrameBuffer == nullptr) return;
  PictureSlot& s = bank.slots[slot];
  if (s.pixels == nullptr) return;
  // Worked in 64 bits: the position may be anywhere.
  const int64_t c0 = x < 0 ? -int64_t(x) : 0;
  int64_t c1 = s.width - 1;
  if (int64_t(x) + s.width - 1 > kFrameWidth - 1) c1 = kFrameWidth - 1 - int64_t(x);
  if (c0 > c1) return;
  for (int32_t r = 0; r < s.height; ++r) {
    const int64_t sy = int64_t(y) + r;
    // Rows above or below the frame are skipped and keep their old pixels.
    if (sy < 0 || sy > kFrameHeight - 1) continue;
    std::memcpy(s.pixels + size_t(r) * size_t(s.width) + c0,
                gFrameBuffer + sy * kFrameWidth + (int64_t(x) + c0), size_t(c1 - c0 + 1) * 4);
  }
}

void setAlphaFromColour(PictureBank& bank, int slot, int mode) {
  if (!slotInRange(slot) || mode < 0 || mode > 3) return;
  PictureSlot& s = bank.slots[slot];
  // Both pictures are rewritten so that the twice-size copy keeps the same alpha as the original.
  if (s.hiresPixels != nullptr) {
    const size_t n = size_t(s.hiresWidth) * size_t(s.hiresHeight);
    for (size_t i = 0; i < n; ++i) s.hiresPixels[i] = alphaFromColour(s.hiresPixels[i], mode);
  }
  if (s.pixels != nullptr) {
    const size_t n = size_t(s.width) * size_t(s.height);
    for (size_t i = 0; i < n; ++i) s.pixels[i] = alphaFromColour(s.pixels[i], mode);
  }
}

namespace {

void magnifySlot(PictureBank& bank, int slot, bool exact) {
  if (!slotInRange(slot)) return;
  PictureSlot& s = bank.slots[slot];
  // The old block is released first, so a refused magnification leaves the slot with no twice-size
  // picture.
  std::free(s.hiresPixels);
  s.hiresPixels = nullptr;
  if (s.pixels == nullptr) return;
  uint32_t* out = nullptr;
  if (magnify(gMagnifier, exact ? kMagnifyExact : kMagnifyTolerant, s.width, s.height, s.pixels,
              &out))
    s.hiresPixels = out;
  setHiresSize(s);
}

}  // namespace

void magnifyExact(PictureBank& bank, int slot) { magnifySlot(bank, slot, true); }
void magnifySmooth(PictureBank& bank, int slot) { magnifySlot(bank, slot, false); }

int32_t width(const PictureBank& bank, int slot) {
  return slotInRange(slot) ? bank.slots[slot].width : 0;
}

int32_t height(const PictureBank& bank, int slot) {
  return slotInRange(slot) ? bank.slots[slot].height : 0;
}

int32_t frameCount(const PictureBank& bank, int slot) {
  if (!slotInRange(slot)) return 0;
  const PictureSlot& s = bank.slots[slot];
  // A strip of square frames has width / height frames, rounded down; for example, 300 x 64 gives
  // 4.
  return s.height > 0 ? s.width / s.height : 0;
}

uint32_t pixel(const PictureBank& bank, int slot, int x, int y) {
  const uint32_t* p = findPixel(bank, slot, x, y);
  return p != nullptr ? *p : 0;
}

uint32_t* pixelAt(PictureBank& bank, int slot, int x, int y) { return findPixel(bank, slot, x, y); }

void setPixel(PictureBank& bank, int slot, int x, int y, uint32_t colour) {
  if (uint32_t* p = pixelAt(bank, slot, x, y)) *p = colour;
}

uint32_t screenPixel(const PictureBank&, int x, int y) {
  const uint32_t* p = findScreenPixel(x, y);
  return p != nullptr ? *p : 0;
}

uint32_t* screenPixelAt(PictureBank&, int x, int y) { return findScreenPixel(x, y); }

void setScreenPixel(PictureBank& bank, int x, int y, uint32_t colour) {
  if (uint32_t* p = screenPixelAt(bank, x, y)) *p = colour;
}

void resetBlend(PictureBank& bank) {
  bank.alphaLimit = 255;
  bank.additive = false;
}

void setBlend(PictureBank& bank, int value) {
  if (value == -2) {
    // The value 513 marks opaque copying, outside the 0 ... 255 range of alpha limits.
    bank.alphaLimit = 513;
    bank.additive = false;
  } else if (value == -1) {
    bank.alphaLimit = 255;
    bank.additive = true;
  } else {
    // For example, 300 becomes 255 and -7 becomes 0.
    bank.alphaLimit = value < 0 ? 0 : (value > 255 ? 255 : value);
    bank.additive = false;
  }
}

void setQuadCorners(PictureBank& bank, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                    int y4) {
  int32_t* q = bank.quadCorners;
  q[0] = x1;
  q[1] = y1;
  q[2] = x2;
  q[3] = y2;
  q[4] = x3;
  q[5] = y3;
  q[6] = x4;
  q[7] = y4;
}
