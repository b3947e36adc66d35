// Screen effects on the frame: line reveal, glint, bright overlay, alpha reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "game/random_source.h"
#include "pictures/picture_bank.h"
#include "pictures/screen_effects.h"

namespace {

// Packs blue into the low byte, then green, red, and alpha in the top byte, so rgba(200, 0, 0,
// 255) is 0xFFC80000.
uint32_t rgba(int r, int g, int b, int a) {
  return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;

class ScreenEffectsTest : public ::testing::Test {
 protected:
  // The bank is created once and never freed; every test of this fixture and of LineRevealTest
  // shares it, and SetUp initialises it again before each test.
  static PictureBank& bank() {
    static PictureBank* b = new PictureBank;
    return *b;
  }
  // The frame buffer is allocated before clear(0) writes into gFrameBuffer.
  void SetUp() override {
    AllocateFrameBuffer();
    initPictureBank(bank());
    clear(0);
  }
  void clear(uint32_t v) { std::fill(gFrameBuffer, gFrameBuffer + kFramePixelCount, v); }
  // Row-major index with no bounds check; callers keep x below kFrameWidth and y inside the frame.
  uint32_t& screen(int x, int y) { return gFrameBuffer[y * kFrameWidth + x]; }
  std::vector<uint32_t> frame() { return {gFrameBuffer, gFrameBuffer + kFramePixelCount}; }
};

// ------------------------------------------------------------- alpha reset

TEST_F(ScreenEffectsTest, ClearAlphaRect) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    int cleared;  // pixels whose alpha went to 0
  };
  // Expected counts follow from clamping to the 800 by 600 frame: the corner case keeps columns
  // 790 to 799 and rows 590 to 599, 10 by 10 = 100; the off-frame case keeps column 799 over rows
  // 0 to 10, 11 pixels; x2 below x1 clears nothing.
  const Case cases[] = {
      {"whole frame and more", -5, -5, 900, 900, kFramePixelCount},
      {"one pixel", 10, 10, 10, 10, 1},
      {"corner clamp", 790, 590, 900, 900, 100},
      {"empty", 10, 10, 5, 20, 0},
      {"off the frame", 900, 0, 1000, 10, 11},  // clamped onto column 799
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled every case, so the count is for this case alone; any pixel that is neither
    // untouched nor alpha-cleared fails at once.
    clear(0xFF123456u);
    clearAlphaRect(bank(), c.x1, c.y1, c.x2, c.y2);
    int cleared = 0;
    for (int i = 0; i < kFramePixelCount; ++i) {
      if (gFrameBuffer[i] == 0x00123456u) ++cleared;
      else ASSERT_EQ(gFrameBuffer[i], 0xFF123456u);
    }
    EXPECT_EQ(cleared, c.cleared);
  }
}

// ------------------------------------------------------------------ glint

TEST_F(ScreenEffectsTest, GlintOnBlackChangesNothing) {
  glintRect(bank(), 0, 0, 799, 599, 0);
  for (int i = 0; i < kFramePixelCount; ++i) ASSERT_EQ(gFrameBuffer[i], 0u);
}

TEST_F(ScreenEffectsTest, GlintStreaksToTheRight) {
  struct Case {
    int strength;
    int add[6];  // added to each colour byte of 255 at x + 1 ... x + 6
  };
  const Case cases[] = {
      {0, {84, 42, 28, 21, 16, 14}},   // 12750 / (150 i + 1)
      {-1, {36, 25, 19, 15, 13, 11}},  // 12750 / (150 i + 201)
      {3, {16, 14, 12, 10, 9, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    clear(0);
    screen(100, 100) = kWhite;
    // The rectangle reaches from 90 to 120, wide enough for the whole six-pixel streak; the
    // streaked pixels start black, so they get the added value with alpha 255.
    glintRect(bank(), 90, 95, 120, 105, c.strength);
    EXPECT_EQ(screen(100, 100), kWhite);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(screen(100 + i, 100), rgba(c.add[i - 1], c.add[i - 1], c.add[i - 1], 255));
    // The streak ends after six pixels and never runs to the left of the bright pixel.
    EXPECT_EQ(screen(107, 100), 0u);
    EXPECT_EQ(screen(99, 100), 0u);
  }
}

TEST_F(ScreenEffectsTest, GlintSkipsAheadAfterABrightPixel) {
  // The pixel at 102 is passed over: x goes from 100 to 104.
  screen(100, 50) = kWhite;
  screen(102, 50) = kWhite;
  glintRect(bank(), 0, 50, 799, 50, 0);
  EXPECT_EQ(screen(102, 50), kWhite);
  // Pixel 102 lies inside the first streak; had it started a streak of its own, pixel 107 would
  // have been lit.
  EXPECT_EQ(screen(107, 50), 0u);
  // Dim bright pixels (sum 630) start nothing.
  clear(0);
  screen(10, 10) = rgba(210, 210, 210, 255);
  glintRect(bank(), 0, 0, 799, 599, 0);
  EXPECT_EQ(screen(11, 10), 0u);
  // At the frame's right edge the streak is cut off.
  clear(0);
  screen(797, 3) = kWhite;
  glintRect(bank(), 0, 0, 799, 599, 0);
  // Of the streak from 797, only 798 (84) and 799 (42, the second step) fit on the frame.
  EXPECT_EQ(screen(799, 3), rgba(42, 42, 42, 255));
}

// ---------------------------------------------------------- bright overlay

TEST_F(ScreenEffectsTest, OverlayOnBright) {
  // Picture 300 is a 4 by 4 block of opaque red 200.
  createBlank(bank(), 300, 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) setPixel(bank(), 300, x, y, rgba(200, 0, 0, 255));
  struct Case {
    const char* name;
    int level;
    uint32_t under;
    uint32_t expected;
  };
  // The sums 254 + 254 + 253 = 761 and 40 + 40 + 41 = 121 sit one below the cut each case name
  // gives, so those pixels stay as they were; levels above 64 or below 0 act as the nearest end.
  const Case cases[] = {
      {"level 0 on white: only alpha", 0, kWhite, 0x00FFFFFFu},
      {"level 0 below 762: unchanged", 0, rgba(254, 254, 253, 255), rgba(254, 254, 253, 255)},
      {"level 64", 64, rgba(100, 100, 100, 255), rgba(198, 1, 1, 0)},
      {"level 100 acts as 64", 100, rgba(100, 100, 100, 255), rgba(198, 1, 1, 0)},
      {"level 64 below 122", 64, rgba(40, 40, 41, 255), rgba(40, 40, 41, 255)},
      {"level -3 acts as 0", -3, kWhite, 0x00FFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear(c.under);
    overlayOnBright(bank(), 10, 20, 300, c.level);
    EXPECT_EQ(screen(10, 20), c.expected);
    EXPECT_EQ(screen(13, 23), c.expected);
    // Only the 4 by 4 area at (10, 20) is touched.
    EXPECT_EQ(screen(14, 20), c.under);
    EXPECT_EQ(screen(10, 24), c.under);
  }
  // Partly off the frame: no fault, the visible part is done.
  clear(kWhite);
  // Drawn at x 798, y -2, only columns 798 and 799 of rows 0 and 1 land on the frame.
  overlayOnBright(bank(), 798, -2, 300, 0);
  EXPECT_EQ(screen(799, 1), 0x00FFFFFFu);
}

// ------------------------------------------------------------ line reveal

class LineRevealTest : public ScreenEffectsTest {
 protected:
  static constexpr int kLine = 121;
  void SetUp() override {
    ScreenEffectsTest::SetUp();
    // The 500 by 30 slot matches the corner filled below, which the reveal uses and then puts
    // back.
    createBlank(bank(), kRevealScreenSlot, 500, 30);
    createBlank(bank(), kRevealLineSlot, 500, 13);
    createBlank(bank(), kLine, 500, 13);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 500; ++x) setPixel(bank(), kLine, x, y, kWhite);
    // The soft dot of the loader.
    createBlank(bank(), kGlowDotSlot, 13, 13);
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 13; ++x) {
        // d is the distance from the centre (6, 6); at the centre e = 77, giving blue 77 * 200 /
        // 600 + 1 = 26, red and green 20, and alpha 6; beyond radius 7, e is 0.
        const double d = std::sqrt(double((x - 6) * (x - 6) + (y - 6) * (y - 6)));
        int e = int((7 - d) * 11);
        if (e < 0) e = 0;
        const int b = std::min(255, e * 200 / 600 + 1), rg = std::min(255, e * 150 / 600 + 1);
        setPixel(bank(), kGlowDotSlot, x, y, rgba(rg, rg, b, std::min(255, e * 255 / 3000)));
      }
    }
    // Something in the corner that the reveal borrows.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 500; ++x) screen(x, y) = rgba(x & 255, y, 7, 255);
  }
  // Counts lit pixels in the 500 by 13 area where the line is drawn at (100, 300).
  int shown() {
    int n = 0;
    for (int y = 300; y < 313; ++y)
      for (int x = 100; x < 600; ++x) n += screen(x, y) != 0;
    return n;
  }
};

TEST_F(LineRevealTest, SameStrengthSameSparkles) {
  lineReveal(bank(), kLine, 100, 300, 2);
  const std::vector<uint32_t> first = frame();
  // Drawing numbers from gRandom between the two reveals must not change the result.
  Range(gRandom, 0, 100);  // whatever happened to the random source since
  clear(0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 500; ++x) screen(x, y) = rgba(x & 255, y, 7, 255);
  lineReveal(bank(), kLine, 100, 300, 2);
  EXPECT_EQ(frame(), first);
  // The borrowed corner is given back.
  EXPECT_EQ(screen(499, 29), rgba(499 & 255, 29, 7, 255));
  EXPECT_EQ(screen(0, 0), rgba(0, 0, 7, 255));
}

TEST_F(LineRevealTest, MoreStrengthShowsMore) {
  int previous = 0;  // strength 0 still shows a little
  // Each larger strength must light strictly more pixels than the one before.
  for (int strength : {0, 1, 3, 7}) {
    SCOPED_TRACE(strength);
    clear(0);
    lineReveal(bank(), kLine, 100, 300, strength);
    const int n = shown();
    EXPECT_GT(n, previous);
    previous = n;
  }
  // Strength 0 still draws one sparkle; a negative strength none.
  clear(0);
  lineReveal(bank(), kLine, 100, 300, -1);
  EXPECT_EQ(shown(), 0);
}

}  // namespace
