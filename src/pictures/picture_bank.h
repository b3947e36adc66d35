#pragma once
// The picture bank: 1100 numbered picture slots, the blend state every
// picture draw obeys, the corners of the next quadrilateral draw, the scratch
// buffer of the transformed draw and the angle tables. Game code names
// pictures by slot number only; the slot numbers are fixed by the resource
// loading sequence.
//
// Every slot operation checks the slot number first: a number outside
// 0 ... 1099 does nothing, and accessors then return 0 (or null).
#include <cstdint>

inline constexpr int kSlotCount = 1100;

// The side of the scratch buffer of the transformed draw, in pixels; the work
// grid of one transformed draw never exceeds kTransformGridLimit cells.
inline constexpr int kScratchSide = 1503;
inline constexpr int kTransformGridLimit = 2250000;

// The largest picture any reader or createBlank accepts: at most
// kMaxPicturePixels pixels in all (a 256 MB block), whatever its shape, so
// that a size read from a file cannot ask for more memory than that. Every
// side the formats can state fits under it with room: a bitmap 65535 wide
// up to 1024 rows high, a strip of 99 frames up to 823 pixels square, one
// frame up to 8192 square. The biggest picture of the game, the background,
// is about 1600 x 2400. A side is bounded by the total alone.
inline constexpr int kMaxPicturePixels = 1 << 26;
inline constexpr int kMaxPictureSide = kMaxPicturePixels;
// Whether a w x h picture is within that bound.
inline constexpr bool pictureSizeAccepted(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= kMaxPicturePixels && h <= kMaxPicturePixels &&
         w * h <= kMaxPicturePixels;
}

// Sizes of the angle tables.
inline constexpr int kAngleTableSize = 363;
inline constexpr int kDirectionSize = 6725;  // 82 x 82 grid, centre 3320

struct PictureSlot {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;   // 0 empty, 4 picture present
  int32_t hiresWidth = 0;      // 2 * width - 1
  int32_t hiresHeight = 0;     // 2 * height
  uint32_t* pixels = nullptr;      // width x height, rows top to bottom
  uint32_t* hiresPixels = nullptr; // hiresWidth x hiresHeight, after a magnify
};

struct PictureBank {
  PictureSlot slots[kSlotCount];

  // Blend state: alphaLimit 0 ... 255, or 513 for opaque copying; additive on
  // or off.
  int32_t alphaLimit = 255;
  bool additive = false;

  // Corners of the next quadrilateral draw: x1, y1, x2, y2, x3, y3, x4, y4
  // (top-left, top-right, bottom-left, bottom-right).
  int32_t quadCorners[8] = {};

  // Work grid of the transformed draw: kScratchSide^2 pixels (plus slack).
  // Null until initPictureBank; the transformed draw then draws nothing.
  uint32_t* scratch = nullptr;

  // Angle tables: values x 1024 for whole degrees 0 ... 362, and the
  // direction of a vector on an 82 x 82 grid (index 3320 + gx + 82 * gy).
  int32_t Sin[kAngleTableSize] = {};
  int32_t OneMinusCos[kAngleTableSize] = {};
  int32_t Direction[kDirectionSize] = {};
};

// The engine's one picture bank.
extern PictureBank gBank;

// Start-up: empties every slot (pixel blocks already held are released),
// resets the blend state, allocates the scratch buffer (once) and builds the
// angle tables.
void initPictureBank(PictureBank& bank);

// Builds Sin, OneMinusCos and Direction (initPictureBank calls it).
void buildAngleTables(PictureBank& bank);

// ------------------------------------------------------ loading and creating
// Reads a picture file into an empty slot. A slot that holds a picture is left
// as it is; a failed read leaves the slot empty.
void loadPicture(PictureBank& bank, const char* path, int slot);
// Gives an empty slot a width x height picture of zero pixels. Sizes below 1
// or beyond the picture bound leave the slot empty.
void createBlank(PictureBank& bank, int slot, int width, int height);
// Copies the pixels of one picture over another of exactly the same size.
void copyPixels(PictureBank& bank, int destSlot, int sourceSlot);
// Copies the frame rectangle at (x, y) of the slot picture's size into the
// slot; parts outside the frame keep their old pixels.
void grabScreen(PictureBank& bank, int slot, int x, int y);

// Rewrites every alpha byte (twice-size picture included) from the colour:
// 0 opaque, 1 black transparent, 2 min(255, sum >> 1), 3 min(255, 3 sum >> 1).
void setAlphaFromColour(PictureBank& bank, int slot, int mode);

// Replaces the twice-size picture of a slot by a new magnification, in
// exact-match or tolerant mode. A picture too large for the magnifier is left
// without a twice-size picture.
void magnifyExact(PictureBank& bank, int slot);
void magnifySmooth(PictureBank& bank, int slot);

// ------------------------------------------------------------------ accessors
int32_t width(const PictureBank& bank, int slot);
int32_t height(const PictureBank& bank, int slot);
// width / height; 0 out of range or for a picture of height 0.
int32_t frameCount(const PictureBank& bank, int slot);
// Bounds-tested pixel access: 0 / null / ignored outside the picture, for an
// empty slot or a slot number out of range.
uint32_t pixel(const PictureBank& bank, int slot, int x, int y);
uint32_t* pixelAt(PictureBank& bank, int slot, int x, int y);
void setPixel(PictureBank& bank, int slot, int x, int y, uint32_t colour);
// Unchecked: the caller guarantees a loaded slot and a position inside it.
inline uint32_t pixelUnchecked(const PictureBank& bank, int slot, int x, int y) {
  const PictureSlot& s = bank.slots[slot];
  return s.pixels[y * s.width + x];
}
inline void setPixelUnchecked(PictureBank& bank, int slot, int x, int y, uint32_t colour) {
  PictureSlot& s = bank.slots[slot];
  s.pixels[y * s.width + x] = colour;
}
// The frame's pixels, bounds-tested against 0 ... 799 x 0 ... 599.
uint32_t screenPixel(const PictureBank& bank, int x, int y);
uint32_t* screenPixelAt(PictureBank& bank, int x, int y);
void setScreenPixel(PictureBank& bank, int x, int y, uint32_t colour);

// ---------------------------------------------------------------- blend state
// alphaLimit 255, additive off.
void resetBlend(PictureBank& bank);
// -2 opaque copy, -1 additive, any other value: alpha blending limited to the
// value clamped to 0 ... 255.
void setBlend(PictureBank& bank, int value);
// Stores the corners of the next quadrilateral draw (drawQuad calls it).
void setQuadCorners(PictureBank& bank, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                    int y4);
