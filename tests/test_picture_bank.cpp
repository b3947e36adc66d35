// The picture bank: loading into slots, blanks, copies, grabbing the screen,
// alpha from colour, magnifying, the accessors and the blend state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/frame_buffer.h"
#include "pictures/draw.h"
#include "pictures/magnifier.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"

namespace {

// Packs the channels as 0xRRGGBB with a zero alpha byte, so rgb(1, 2, 3) is 0x010203. Tests OR in
// an alpha byte where they need one.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// gBank is global, so SetUp and TearDown both reset it; otherwise slots filled by one test would
// stay occupied in the next.
class PictureBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    clearScreen(0);
  }
  void TearDown() override { initPictureBank(gBank); }

  // Writes a w x h .kt1 whose every pixel has the given colour.
  static void writeRaw(const std::string& path, int w, int h, uint32_t colour) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The aggregate zero-fills the six bytes after width and height. Each side is stored low byte
    // first, so a width of 300 is written as 0x2C, 0x01.
    const char header[10] = {char(w), char(w >> 8), char(h), char(h >> 8)};
    out.write(header, 10);
    for (int i = 0; i < w * h; ++i) {
      // Each pixel is written low byte first (blue, green, red), with no alpha.
      const char px[3] = {char(colour), char(colour >> 8), char(colour >> 16)};
      out.write(px, 3);
    }
  }
};

// The second load into slot 7 must be ignored, so every check below still sees the 4 x 3 picture
// from a.kt1.
TEST_F(PictureBankTest, LoadingNeverReplacesAPicture) {
  writeRaw("a.kt1", 4, 3, rgb(1, 2, 3));
  writeRaw("b.kt1", 5, 5, rgb(9, 9, 9));
  loadPicture(gBank, "a.kt1", 7);
  loadPicture(gBank, "b.kt1", 7);
  const PictureSlot& s = gBank.slots[7];
  EXPECT_EQ(s.bytesPerPixel, 4);
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 3);
  // The twice-size sizes are 2w - 1 by 2h, here 7 by 6. They are set on load, but no twice-size
  // pixels exist until a magnify call.
  EXPECT_EQ(s.hiresWidth, 7);
  EXPECT_EQ(s.hiresHeight, 6);
  EXPECT_EQ(s.hiresPixels, nullptr);
  // Loaded pixels come back with alpha 0xFF added to the file's colour.
  EXPECT_EQ(pixel(gBank, 7, 3, 2), 0xFF000000u | rgb(1, 2, 3));

  // A failed load leaves the slot empty for a later one.
  loadPicture(gBank, "missing.kt1", 8);
  // bytesPerPixel 0 marks an empty slot, which is why the next load into slot 8 succeeds.
  EXPECT_EQ(gBank.slots[8].bytesPerPixel, 0);
  EXPECT_EQ(width(gBank, 8), 0);
  loadPicture(gBank, "b.kt1", 8);
  EXPECT_EQ(width(gBank, 8), 5);

  // Out of range does nothing.
  loadPicture(gBank, "a.kt1", -1);
  // kSlotCount itself is outside the range; the valid slots are 0 to kSlotCount - 1.
  loadPicture(gBank, "a.kt1", kSlotCount);
}

TEST_F(PictureBankTest, CreateBlankOnlyFillsEmptySlotsWithSaneSizes) {
  createBlank(gBank, 3, 6, 2);
  // The frame count is width divided by height in whole numbers: 6 / 2 = 3. Later checks give 160
  // / 32 = 5 and 100 / 32 = 3.
  EXPECT_EQ(frameCount(gBank, 3), 3);
  EXPECT_EQ(pixel(gBank, 3, 5, 1), 0u);
  // 2 * 6 - 1 = 11.
  EXPECT_EQ(gBank.slots[3].hiresWidth, 11);
  setPixel(gBank, 3, 0, 0, 5);
  createBlank(gBank, 3, 9, 9);  // occupied: unchanged
  EXPECT_EQ(width(gBank, 3), 6);
  EXPECT_EQ(pixel(gBank, 3, 0, 0), 5u);
  struct Case { int w, h; };
  // Each size here must be refused, which leaves slot 4 empty for the next case.
  const Case refused[] = {{0, 5},       {5, 0},          {-1, 5},
                          {65535, 1025}, {8193, 8192},    {kMaxPicturePixels + 1, 1}};
  for (const Case& c : refused) {
    createBlank(gBank, 4, c.w, c.h);
    EXPECT_EQ(gBank.slots[4].bytesPerPixel, 0) << c.w << "x" << c.h;
  }
}

TEST_F(PictureBankTest, AccessorsAreZeroOutOfRange) {
  createBlank(gBank, 1, 160, 32);
  createBlank(gBank, 2, 100, 32);
  setPixel(gBank, 1, 159, 31, 0xABCDEF01u);
  struct Case { int slot, x, y; uint32_t pixel; };
  const Case cases[] = {{1, 159, 31, 0xABCDEF01u}, {1, 160, 0, 0}, {1, 0, 32, 0}, {1, -1, 0, 0},
                        {1, 0, -1, 0},             {5, 0, 0, 0},   {-1, 0, 0, 0}, {kSlotCount, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(pixel(gBank, c.slot, c.x, c.y), c.pixel) << c.slot << ":" << c.x << "," << c.y;
    // This ties a non-null pointer to a non-zero expected value, so the one in-range case needs a
    // non-zero pixel.
    EXPECT_EQ(pixelAt(gBank, c.slot, c.x, c.y) != nullptr, c.pixel != 0);
    // The in-range case does write, turning (159, 31) into 1; the check through pixelUnchecked
    // below relies on this.
    setPixel(gBank, c.slot, c.x, c.y, 1);  // ignored when out of range
  }
  EXPECT_EQ(frameCount(gBank, 1), 5);
  EXPECT_EQ(frameCount(gBank, 2), 3);
  EXPECT_EQ(frameCount(gBank, 9), 0);  // empty: no division by zero
  EXPECT_EQ(width(gBank, 1100), 0);
  EXPECT_EQ(width(gBank, -1), 0);
  EXPECT_EQ(height(gBank, 1100), 0);
  EXPECT_EQ(frameCount(gBank, -1), 0);
  EXPECT_EQ(pixelUnchecked(gBank, 1, 159, 31), 1u);

  // The screen is 800 x 600 with index y * 800 + x, so index 5 is (5, 0).
  gFrameBuffer[5] = 77;
  EXPECT_EQ(screenPixel(gBank, 5, 0), 77u);
  struct Point { int x, y; };
  for (const Point p : {Point{-1, 0}, Point{800, 0}, Point{0, -1}, Point{0, 600}}) {
    EXPECT_EQ(screenPixel(gBank, p.x, p.y), 0u);
    EXPECT_EQ(screenPixelAt(gBank, p.x, p.y), nullptr);
    setScreenPixel(gBank, p.x, p.y, 1);
  }
  setScreenPixel(gBank, 799, 599, 3);
  // (799, 599) is the last index, 599 * 800 + 799.
  EXPECT_EQ(gFrameBuffer[kFramePixelCount - 1], 3u);
}

TEST_F(PictureBankTest, BlendStateFollowsSetAndReset) {
  struct Case { int value, alphaLimit; bool additive; };
  const Case cases[] = {{300, 255, false}, {-5, 0, false}, {-2, 513, false},
                        {-1, 255, true},   {128, 128, false}, {0, 0, false}};
  // The bank is not reset between cases, so each setBlend must overwrite both fields. For example,
  // 128 follows -1 and must turn additive off again.
  for (const Case& c : cases) {
    setBlend(gBank, c.value);
    EXPECT_EQ(gBank.alphaLimit, c.alphaLimit) << c.value;
    EXPECT_EQ(gBank.additive, c.additive) << c.value;
  }
  resetBlend(gBank);
  EXPECT_EQ(gBank.alphaLimit, 255);
  EXPECT_FALSE(gBank.additive);
}

TEST_F(PictureBankTest, AlphaFromColourByMode) {
  struct Case { int mode; uint32_t colour; uint32_t alpha; };
  const Case cases[] = {
      {0, rgb(0, 0, 0), 255},       {1, rgb(0, 0, 1), 255},   {1, rgb(0, 0, 0), 0},
      {2, rgb(255, 255, 255), 255}, {2, rgb(100, 100, 100), 150}, {3, rgb(10, 20, 30), 90},
      {3, rgb(100, 0, 100), 255},   {7, rgb(1, 1, 1), 0x12},   {-1, rgb(1, 1, 1), 0x12},
  };
  for (const Case& c : cases) {
    // createBlank only fills empty slots, so slot 1 and its twice-size buffer are cleared before
    // each case.
    initPictureBank(gBank);
    createBlank(gBank, 1, 2, 1);
    setPixel(gBank, 1, 0, 0, 0x12000000u | c.colour);
    setPixel(gBank, 1, 1, 0, 0x12000000u | c.colour);
    // For a 2 x 1 picture the twice-size picture is 3 x 2, which is six pixels. The pixel checked
    // below is index 5.
    gBank.slots[1].hiresPixels = static_cast<uint32_t*>(std::malloc(4 * 3 * 2 + 10));
    for (int i = 0; i < 6; ++i) gBank.slots[1].hiresPixels[i] = 0x12000000u | c.colour;
    setAlphaFromColour(gBank, 1, c.mode);
    // Modes 7 and -1 leave the original alpha of 0x12, so modes without a case of their own change
    // nothing.
    EXPECT_EQ(pixel(gBank, 1, 1, 0), c.alpha << 24 | c.colour) << c.mode << " " << c.colour;
    EXPECT_EQ(gBank.slots[1].hiresPixels[5], c.alpha << 24 | c.colour) << c.mode;
  }
}

TEST_F(PictureBankTest, CopyPixelsNeedsEqualSizes) {
  createBlank(gBank, 1, 32, 32);
  createBlank(gBank, 2, 32, 31);
  createBlank(gBank, 3, 32, 32);
  setPixel(gBank, 1, 31, 31, 9);
  setPixel(gBank, 2, 0, 0, 8);
  // Slot 2 is 32 x 31 and slot 1 is 32 x 32, so nothing is copied and (0, 0) stays 8.
  copyPixels(gBank, 2, 1);
  EXPECT_EQ(pixel(gBank, 2, 0, 0), 8u);
  copyPixels(gBank, 3, 1);
  EXPECT_EQ(pixel(gBank, 3, 31, 31), 9u);
  copyPixels(gBank, 3, 4);  // empty source
  copyPixels(gBank, 3, -1);
  EXPECT_EQ(pixel(gBank, 3, 31, 31), 9u);
}

TEST_F(PictureBankTest, GrabScreenKeepsWhatLiesOffScreen) {
  // Each screen pixel holds its own index, so a grabbed value tells where it came from. For
  // example, grabbing at (-10, 5) puts screen (5, 6), value 6 * 800 + 5, at column 15, row 1.
  for (int i = 0; i < kFramePixelCount; ++i) gFrameBuffer[i] = uint32_t(i);
  struct Case { int x, y; int col, row; uint32_t expected; };
  const Case cases[] = {
      {-10, 0, 9, 0, 0xEEu},                      // first ten columns untouched
      {-10, 0, 10, 0, 0u},                        // column 10 from screen column 0
      {-10, 5, 15, 1, uint32_t(6 * 800 + 5)},
      {795, 0, 4, 0, 799u},                       // last screen column
      {795, 0, 5, 0, 0xEEu},                      // beyond the right edge
      {0, 598, 0, 1, uint32_t(599 * 800)},        // last screen row
      {0, 598, 0, 2, 0xEEu},
      {0, -3, 0, 2, 0xEEu},
      {0, -3, 0, 3, 0u},
      {INT_MIN, INT_MIN, 0, 0, 0xEEu},
      {INT_MAX, INT_MAX, 0, 0, 0xEEu},
  };
  for (const Case& c : cases) {
    // Each case starts from a freshly filled slot, because createBlank would leave an occupied
    // slot unchanged.
    initPictureBank(gBank);
    createBlank(gBank, 1, 20, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) setPixel(gBank, 1, x, y, 0xEEu);
    grabScreen(gBank, 1, c.x, c.y);
    EXPECT_EQ(pixel(gBank, 1, c.col, c.row), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(PictureBankTest, MagnifyMakesTheTwiceSizePicture) {
  // A pattern file whose pattern 100 needs only its centre and paints most
  // of the pixel's cells.
  std::string patterns;
  // There are 101 patterns, each with four x, y pairs. Only pattern 100 gets the points (21,21),
  // (21,26), (26,21) and (26,26); the rest are zero.
  for (int k = 0; k <= 100; ++k)
    for (int j = 0; j < 4; ++j) {
      // E sweeps down the left edge, F down the right edge of the pixel.
      const int xs[4] = {21, 21, 26, 26}, ys[4] = {21, 26, 21, 26};
      patterns += std::to_string(k == 100 ? xs[j] : 0) + " " + std::to_string(k == 100 ? ys[j] : 0) + " ";
    }
  for (int k = 0; k <= 100; ++k)
    for (int cell = 0; cell < 49; ++cell) patterns += (k == 100 && cell == 24) ? "1 " : "0 ";
  // The path is relative to the working directory of the test run.
  std::filesystem::create_directories("data/sys");
  std::ofstream("data/sys/hrm.000") << patterns;
  loadB(gMagnifier, "data/sys/hrm.000");

  createBlank(gBank, 1, 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) setPixel(gBank, 1, x, y, 0xFF406080u);
  magnifySmooth(gBank, 1);
  const PictureSlot& s = gBank.slots[1];
  ASSERT_NE(s.hiresPixels, nullptr);
  // For the 4 x 4 picture: 2 * 4 - 1 = 7 wide, 2 * 4 = 8 high.
  EXPECT_EQ(s.hiresWidth, 7);
  EXPECT_EQ(s.hiresHeight, 8);
  EXPECT_NE(s.hiresPixels[3 * 7 + 3] & 0xFFFFFF, 0u);
  EXPECT_EQ(s.hiresPixels[0] >> 24, 0u);  // the first two rows get alpha 0
  EXPECT_EQ(pixel(gBank, 1, 0, 0), 0xFF406080u);  // normal picture unchanged

  magnifyExact(gBank, 1);  // replaces the twice-size picture
  ASSERT_NE(s.hiresPixels, nullptr);
  EXPECT_NE(s.hiresPixels[5 * 7 + 2] & 0xFFFFFF, 0u);

  // Too large for the magnifier's grid: no twice-size picture, sizes still set.
  createBlank(gBank, 2, 800, 385);
  magnifySmooth(gBank, 2);
  EXPECT_EQ(gBank.slots[2].hiresPixels, nullptr);
  // 2 * 800 - 1 = 1599, set even though no pixels were made.
  EXPECT_EQ(gBank.slots[2].hiresWidth, 1599);
  magnifySmooth(gBank, 3);  // empty slot: nothing
  EXPECT_EQ(gBank.slots[3].hiresPixels, nullptr);
  // A slot outside the range must be ignored without touching memory.
  magnifySmooth(gBank, kSlotCount);
}

}  // namespace
