// Fills, the straight and transformed picture draws with their blend modes,
// lines, the angle toolkit, and a small scene compared with a reference image.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

#include "display/frame_buffer.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"
#include "pictures/text.h"

namespace {

// Opaque black: alpha 255 with zero colour. As the ground under blend cases it shows whether a
// draw rewrote the alpha byte, for example to 254 or 128.
constexpr uint32_t kBlack = 0xFF000000u;

// Packs the bytes with alpha highest and blue lowest, without masking, so each argument must be 0
// to 255 or it spills into the next channel; argb(255, 0, 2, 3) is 0xFF000203.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// SetUp clears the frame to 0, so countNonZero counts exactly the pixels a test wrote with a
// non-zero value. TearDown resets the blend state, so a failed assertion between setBlend and
// resetBlend cannot leak a blend mode into the next test.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    clearScreen(0);
  }
  void TearDown() override { resetBlend(gBank); }

  // A w x h picture whose pixel (x, y) is colour(x, y).
  template <typename F>
  void makePicture(int slot, int w, int h, F colour) {
    // createBlank comes first so that setPixel has a picture of this size in the slot; any earlier
    // picture in the slot is replaced.
    createBlank(gBank, slot, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) setPixel(gBank, slot, x, y, colour(x, y));
  }
  // Pixel colour naming its own position, opaque.
  static uint32_t position(int x, int y) { return argb(255, 0, uint32_t(y), uint32_t(x)); }

  // Row-major read with a stride of kFrameWidth and no bounds check; callers keep x and y inside
  // the frame.
  static uint32_t at(int x, int y) { return gFrameBuffer[y * kFrameWidth + x]; }
  static int countNonZero() {
    int n = 0;
    for (int i = 0; i < kFramePixelCount; ++i) n += gFrameBuffer[i] != 0;
    return n;
  }
};

// ------------------------------------------------------------ angle tables

TEST_F(DrawTest, AngleTablesHoldTheirSampleEntries) {
  // The entries are scaled by 1024: sin 30 = 0.5 gives 512, and 1 - cos 30 ≈ 0.134 gives 137. The
  // extremes sit one off the exact values, for example 1023 and -1025 rather than 1024 and -1024.
  struct Case { int angle, oneMinusCos, sin; };
  const Case cases[] = {{0, 0, 0}, {30, 137, 512}, {90, 1024, 1023}, {180, 2047, -1},
                        {270, 1023, -1025}};
  for (const Case& c : cases) {
    EXPECT_EQ(gBank.OneMinusCos[c.angle], c.oneMinusCos) << c.angle;
    EXPECT_EQ(gBank.Sin[c.angle], c.sin) << c.angle;
  }
}

// The angle is that of the first point seen from the second, on a y-down screen. A point straight
// above gives 359, one to the right 89 and one to the left 269, so the boundary directions land
// one degree short. Coincident points give 0.
TEST_F(DrawTest, AngleOfPointsClockwiseFromUp) {
  struct Case { int x1, y1, x2, y2, degrees; };
  const Case cases[] = {
      {0, -10, 0, 0, 359}, {10, 0, 0, 0, 89},       {0, 10, 0, 0, 180},
      {-10, 0, 0, 0, 269}, {110, 50, 100, 60, 45}, {0, 0, 0, 0, 0},
      // Far points must not overflow.
      {INT_MAX, 0, INT_MIN, 0, 89}, {0, INT_MIN, 0, INT_MAX, 359},
  };
  // Only the diagonal case (dx 10, dy -10) gets a tolerance of one degree; every axis case must
  // match exactly.
  for (const Case& c : cases)
    EXPECT_NEAR(angleOf(gBank, c.x1, c.y1, c.x2, c.y2), c.degrees, c.degrees == 45 ? 1 : 0)
        << c.x1 << "," << c.y1;
}

// The point is turned in place about the centre given last. (10, 0) at 90 goes to (0, -10), which
// is upward on screen, so the turn is clockwise. Angles outside 0 to 359 (400, -1, 360) leave the
// point as it was.
TEST_F(DrawTest, RotatePointTurnsClockwiseAndIgnoresBadAngles) {
  struct Case { int angle, x, y; };
  // (10, 0) about (0, 0): the table turn of 90 brings it straight up.
  const Case cases[] = {{0, 10, 0}, {90, 0, -10}, {180, -10, 0}, {270, 0, 10}, {400, 10, 0},
                        {-1, 10, 0}, {360, 10, 0}};
  for (const Case& c : cases) {
    int32_t x = 10, y = 0;
    rotatePoint(gBank, x, y, c.angle, 0, 0);
    EXPECT_NEAR(x, c.x, 1) << c.angle;
    EXPECT_NEAR(y, c.y, 1) << c.angle;
  }
  int32_t x = 1000000000, y = -1000000000;
  rotatePoint(gBank, x, y, 45, -1000000000, 1000000000);  // must stay defined
  // sign gives only -1, 0 or 1.
  EXPECT_EQ(sign(-7), -1);
  EXPECT_EQ(sign(0), 0);
  EXPECT_EQ(sign(9), 1);
}

// ------------------------------------------------------------------- fills

TEST_F(DrawTest, FillRectClampsToTheFrame) {
  // Corners are inclusive and clamped to the frame. (790, 590)-(900, 900) fills 10 × 10 = 100
  // pixels. x1 > x2 fills nothing. (-5, -5)-(1, 1) fills 2 × 2 = 4. INT_MIN to INT_MAX on row 5
  // fills all 800 columns. x1 = 800 clamps to column 799, which gives 1 × 11 rows.
  struct Case { int x1, y1, x2, y2, filled; };
  const Case cases[] = {{790, 590, 900, 900, 100}, {10, 10, 5, 20, 0},  {-5, -5, 1, 1, 4},
                        {0, 0, 0, 0, 1},           {INT_MIN, 5, INT_MAX, 5, 800},
                        {800, 0, 900, 10, 11}};  // clamped onto the last column
  for (const Case& c : cases) {
    clearScreen(0);
    fillRect(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_EQ(countNonZero(), c.filled) << c.x1 << "," << c.y1;
  }
  clearScreen(0x12345678u);
  EXPECT_EQ(at(0, 0), 0x12345678u);
  EXPECT_EQ(at(799, 599), 0x12345678u);
}

// ---------------------------------------------------------- straight draws

TEST_F(DrawTest, DrawClipsAtEveryEdge) {
  // The position colours mean the pixel at a screen point tells which source column and row landed
  // there.
  makePicture(1, 10, 10, position);
  struct Case { int x, y; int firstCol, firstRow; int screenX, screenY; int drawn; };
  // Each count follows from the visible part of the 10 × 10 picture: x = -5 leaves columns 5 to 9,
  // so 5 × 10 = 50; y = 598 leaves two rows, so 20. The extreme positions check that adding the
  // picture size does not wrap around into view.
  const Case cases[] = {
      {-5, 0, 5, 0, 0, 0, 50},     // columns 5-9 at 0-4
      {795, 0, 0, 0, 795, 0, 50},  // columns 0-4 at 795-799
      {0, -3, 0, 3, 0, 0, 70},     // first three rows skipped
      {0, 598, 0, 0, 0, 598, 20},  // only two rows
      {-9, -9, 9, 9, 0, 0, 1},     // only the corner
      {800, 0, 0, 0, 0, 0, 0},     {0, 600, 0, 0, 0, 0, 0}, {-10, 0, 0, 0, 0, 0, 0},
      {INT_MAX, INT_MAX, 0, 0, 0, 0, 0}, {INT_MIN, INT_MIN, 0, 0, 0, 0, 0},
      {INT_MIN, 5, 0, 0, 0, 0, 0}, {5, INT_MIN, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    clearScreen(0);
    draw(gBank, 1, c.x, c.y);
    EXPECT_EQ(countNonZero(), c.drawn) << c.x << "," << c.y;
    // The sample pixel is checked only when something was drawn; for empty cases screenX and
    // screenY are placeholders.
    if (c.drawn > 0) {
      EXPECT_EQ(at(c.screenX, c.screenY), position(c.firstCol, c.firstRow));
    }
  }
}

// The 160 × 32 picture is read as 32 × 32 squares, five in all. Frame 4 starts at column 128 and
// frame 5 is beyond the end. Negative frames (-1 and -7) draw the whole picture.
TEST_F(DrawTest, DrawFrameSelectsOneSquare) {
  makePicture(1, 160, 32, position);
  struct Case { int frame; int drawn; uint32_t topLeft; };
  const Case cases[] = {{-1, 160 * 32, position(0, 0)}, {0, 32 * 32, position(0, 0)},
                        {4, 32 * 32, position(128, 0)}, {5, 0, 0}, {-7, 160 * 32, position(0, 0)}};
  for (const Case& c : cases) {
    clearScreen(0);
    drawFrame(gBank, 1, 0, 0, c.frame);
    EXPECT_EQ(countNonZero(), c.drawn) << c.frame;
    EXPECT_EQ(at(0, 0), c.topLeft) << c.frame;
  }
  // Empty and out-of-range slots draw nothing.
  for (int slot : {-1, 2, kSlotCount}) {
    clearScreen(0);
    drawFrame(gBank, slot, 0, 0, -1);
    EXPECT_EQ(countNonZero(), 0);
  }
}

// With the last argument 2 the draw needs a twice-size picture, and none has been made, so nothing
// appears. With 1 the 4 × 2 picture is drawn as it is, which gives 8 pixels.
TEST_F(DrawTest, DrawScaledUsesTheTwiceSizePicture) {
  makePicture(1, 4, 2, [](int, int) { return argb(255, 1, 2, 3); });
  clearScreen(0);
  drawScaled(gBank, 1, 0, 0, -1, 2);  // no twice-size picture yet
  EXPECT_EQ(countNonZero(), 0);
  drawScaled(gBank, 1, 0, 0, -1, 1);
  EXPECT_EQ(countNonZero(), 8);
}

// Worked values: alpha 254 over black gives 255 × 254 >> 8 = 253 and keeps alpha 254. Limit 128
// caps alpha at 128, so red becomes 255 × 128 >> 8 = 127. Additive saturates every byte, alpha
// included, so 200 + 100 gives 255. Opaque copy (-2) writes the source unchanged, even with alpha
// 0.
TEST_F(DrawTest, BlendModesCombineExactly) {
  struct Case {
    const char* name;
    int blend;         // setBlend value, or 1000 for the reset state
    uint32_t source, under, expected;
  };
  const Case cases[] = {
      {"opaque source", 1000, argb(255, 10, 20, 30), argb(7, 1, 2, 3), argb(255, 10, 20, 30)},
      {"alpha 254 divides by 256", 1000, argb(254, 255, 255, 255), kBlack, argb(254, 253, 253, 253)},
      {"limit 128", 128, argb(255, 255, 0, 0), kBlack, argb(128, 127, 0, 0)},
      {"limit 0 draws nothing", 0, argb(255, 255, 0, 0), kBlack, kBlack},
      {"transparent source", 1000, argb(0, 255, 0, 0), kBlack, kBlack},
      {"negative limit", -5, argb(255, 255, 0, 0), kBlack, kBlack},
      {"limit above 255", 300, argb(255, 9, 9, 9), kBlack, argb(255, 9, 9, 9)},
      {"partial alpha", 1000, argb(100, 200, 100, 50), argb(255, 100, 100, 100),
       argb(100, (200 * 100 + 100 * 155) >> 8, (100 * 100 + 100 * 155) >> 8,
            (50 * 100 + 100 * 155) >> 8)},
      {"additive", -1, argb(0, 200, 10, 0), argb(0, 100, 10, 0), argb(0, 255, 20, 0)},
      {"additive alpha byte", -1, argb(200, 0, 0, 0), argb(100, 0, 0, 0), argb(255, 0, 0, 0)},
      {"opaque copy keeps alpha 0", -2, argb(0, 1, 2, 3), argb(255, 9, 9, 9), argb(0, 1, 2, 3)},
  };
  for (const Case& c : cases) {
    // The bank is reinitialised for each case, so one case's picture or blend state cannot carry
    // into the next.
    initPictureBank(gBank);
    makePicture(1, 1, 1, [&](int, int) { return c.source; });
    gFrameBuffer[0] = c.under;
    if (c.blend != 1000) setBlend(gBank, c.blend);
    draw(gBank, 1, 0, 0);
    resetBlend(gBank);
    EXPECT_EQ(at(0, 0), c.expected) << c.name;
  }
}

// A width of 259 gives every alpha 0 to 255 once per row, and 259 = 64 × 4 + 3 leaves a
// three-pixel tail after the four-pixel groups.
TEST_F(DrawTest, WideRowsBlendLikeSinglePixels) {
  // Every alpha value against varied colours, in rows long enough for the
  // four-pixel path, checked against the per-pixel formulas.
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so each run draws the same source colours
  // and ground.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  createBlank(gBank, 1, 259, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 259; ++x) setPixel(gBank, 1, x, y, uint32_t(x % 256) << 24 | (next() >> 8));
  // Every mode is drawn over a fresh copy of the same random ground. Each case can then be checked
  // against under directly.
  std::vector<uint32_t> under(kFramePixelCount);
  for (uint32_t& p : under) p = next();
  struct Mode { int blend; uint32_t limit; };
  // Each mode carries the alpha cap its reference formula uses: 255 for the reset state, the
  // setBlend value for 100 and 254. The additive mode (-1) ignores the cap.
  for (const Mode m : {Mode{1000, 255}, Mode{100, 100}, Mode{254, 254}, Mode{-1, 0}}) {
    std::copy(under.begin(), under.end(), gFrameBuffer);
    if (m.blend != 1000) setBlend(gBank, m.blend);
    draw(gBank, 1, 3, 7);
    resetBlend(gBank);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 259; ++x) {
        // The picture was drawn at (3, 7), so the ground pixel under source (x, y) sits at (x + 3,
        // y + 7).
        const uint32_t sp = pixel(gBank, 1, x, y), d = under[(y + 7) * kFrameWidth + x + 3];
        uint32_t want = 0;
        if (m.blend == -1) {
          for (int sh = 0; sh < 32; sh += 8)
            want |= std::min(255u, ((sp >> sh) & 0xFF) + ((d >> sh) & 0xFF)) << sh;
        } else {
          // The reference formula caps alpha at the limit. A capped alpha of 255 copies the source
          // whole and 0 keeps the ground. Anything between writes the capped alpha and mixes each
          // colour channel with weights a and 255 - a, shifted right by 8.
          const uint32_t a = std::min(sp >> 24, m.limit);
          if (a == 255) want = sp;
          else if (a == 0) want = d;
          else {
            want = a << 24;
            for (int sh = 0; sh < 24; sh += 8)
              want |= ((((sp >> sh) & 0xFF) * a + ((d >> sh) & 0xFF) * (255 - a)) >> 8) << sh;
          }
        }
        ASSERT_EQ(at(x + 3, y + 7), want) << "blend " << m.blend << " at " << x << "," << y;
      }
  }
}

// -------------------------------------------------------- transformed draws

TEST_F(DrawTest, RotatedDrawCoversThePictureAndIgnoresFullTurns) {
  // A 20 × 20 square drawn at (100, 100) covers 100 to 119. Colours are compared without the alpha
  // byte, because the transformed draw may rewrite it.
  const uint32_t red = argb(255, 200, 0, 0);
  makePicture(1, 20, 20, [&](int, int) { return red; });
  drawRotated(gBank, 1, 100, 100, 0);
  // The centre and the inside of the square are the picture's colour; the
  // rest of the screen is untouched.
  EXPECT_EQ(at(110, 110) & 0xFFFFFF, red & 0xFFFFFF);
  EXPECT_EQ(at(103, 103) & 0xFFFFFF, red & 0xFFFFFF);
  EXPECT_EQ(at(90, 90), 0u);
  EXPECT_EQ(at(130, 130), 0u);
  // About 20 × 20 = 400 red pixels should be covered in the 60 × 60 window; the tolerance of 60
  // allows for edge cells.
  int covered = 0;
  for (int y = 80; y < 140; ++y)
    for (int x = 80; x < 140; ++x) covered += (at(x, y) & 0xFF0000) != 0;
  EXPECT_NEAR(covered, 400, 60);

  // 360 is outside the table: no rotation, like 0.
  std::vector<uint32_t> first(gFrameBuffer, gFrameBuffer + kFramePixelCount);
  clearScreen(0);
  drawRotated(gBank, 1, 100, 100, 360);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), gFrameBuffer));

  // A quarter turn of a square covers about the same area.
  clearScreen(0);
  drawRotated(gBank, 1, 100, 100, 90);
  EXPECT_EQ(at(110, 110) & 0xFFFFFF, red & 0xFFFFFF);
}

// The 20 × 10 picture splits into two 10 × 10 frames. Here angle 0 and frame 1 pick the green half
// only, so no red may appear anywhere.
TEST_F(DrawTest, RotatedFrameDrawsOnlyThatFrame) {
  // Frame 0 red, frame 1 green.
  makePicture(1, 20, 10, [](int x, int) { return x < 10 ? argb(255, 200, 0, 0) : argb(255, 0, 200, 0); });
  drawRotatedFrame(gBank, 1, 200, 200, 0, 1);
  EXPECT_EQ(at(205, 205) & 0xFFFFFF, 0x00C800u);
  int red = 0;
  for (int i = 0; i < kFramePixelCount; ++i) red += (gFrameBuffer[i] & 0xFF0000) != 0;
  EXPECT_EQ(red, 0);
  clearScreen(0);
  drawRotatedFrame(gBank, 1, 200, 200, 0, 2);  // beyond the last frame
  EXPECT_EQ(countNonZero(), 0);
}

TEST_F(DrawTest, QuadDrawFillsTheQuadrilateral) {
  const uint32_t blue = argb(255, 0, 0, 200);
  makePicture(1, 10, 10, [&](int, int) { return blue; });
  // The corners are given as top-left, top-right, bottom-left and bottom-right; quadCorners[6] and
  // [7] keep the fourth corner.
  drawQuad(gBank, 1, 100, 100, 148, 100, 100, 163, 148, 163, -1);
  EXPECT_EQ(gBank.quadCorners[6], 148);
  EXPECT_EQ(gBank.quadCorners[7], 163);
  EXPECT_EQ(at(124, 130) & 0xFFFFFF, 0xC8u);
  EXPECT_EQ(at(102, 102) & 0xFFFFFF, 0xC8u);
  EXPECT_EQ(at(146, 161) & 0xFFFFFF, 0xC8u);
  EXPECT_EQ(at(95, 130), 0u);
  EXPECT_EQ(at(124, 168), 0u);
  EXPECT_EQ(at(153, 130), 0u);
}

// The transformed draws blend by the blend state; opaque copying
// (setBlend(-2), limit 513) writes every source pixel as opaque, transparent
// ones included, with the alpha byte 254 of a closed cell.
TEST_F(DrawTest, TransformedDrawsBlendByTheBlendState) {
  // kGround is opaque grey 0x50. The expected 0xFE0000C8u is blue 200 with alpha 254. For source
  // alpha 128, red and green get (80 × 127) >> 8 = 39 (0x27) and blue gets (200 × 128 + 80 × 127)
  // >> 8 = 139 (0x8B).
  constexpr uint32_t kGround = 0xFF505050u;
  struct Case {
    bool quad;
    int blend;  // setBlend value, or 1000 for the reset state
    uint32_t sourceAlpha;
    uint32_t want;
  };
  const Case cases[] = {
      {true, -2, 0, 0xFE0000C8u},      {true, -2, 100, 0xFE0000C8u},
      {true, -2, 255, 0xFE0000C8u},    {true, 1000, 0, kGround},
      {true, 1000, 255, 0xFE0000C8u},  {true, 1000, 128, 0x8027278Bu},
      {false, -2, 0, 0xFE0000C8u},     {false, 1000, 0, kGround},
      {false, 1000, 255, 0xFE0000C8u},
  };
  for (const Case& c : cases) {
    makePicture(1, 10, 10, [&](int, int) { return argb(c.sourceAlpha, 0, 0, 200); });
    fillRect(0, 0, 799, 599, kGround);
    if (c.blend != 1000) setBlend(gBank, c.blend);
    if (c.quad) {
      drawQuad(gBank, 1, 100, 100, 148, 100, 100, 163, 148, 163, -1);
    } else {
      drawRotated(gBank, 1, 300, 300, 0);
    }
    resetBlend(gBank);
    const uint32_t got = c.quad ? at(124, 130) : at(305, 305);
    EXPECT_EQ(got, c.want) << (c.quad ? "quad" : "rotated") << " blend " << c.blend << " alpha "
                           << c.sourceAlpha;
    // A point far from both shapes must keep the ground colour, so nothing was drawn outside the
    // shape.
    EXPECT_EQ(at(50, 50), kGround);
  }
}

TEST_F(DrawTest, TransformedDrawsStayInsideTheFrame) {
  makePicture(1, 30, 30, [](int, int) { return argb(255, 9, 9, 9); });
  // INT_MIN + 1 and INT_MAX - 40 keep the -x and x + 40 arguments inside int range. The loop
  // passes if no draw writes outside the frame.
  const int far[] = {INT_MIN + 1, -100000, -40, 790, 100000, INT_MAX - 40};
  for (int x : far)
    for (int y : far) {
      drawRotated(gBank, 1, x, y, 45);
      drawQuad(gBank, 1, x, y, -x, y, x, -y, -x, -y, -1);
      drawQuad(gBank, 1, x, y, x + 40, y, x, y + 40, x + 40, y + 40, 0);
    }
  // Too large a grid draws nothing at all.
  clearScreen(0);
  drawQuad(gBank, 1, 0, 0, 799, 0, 0, 599, 1000, 1000, -1);
  EXPECT_EQ(countNonZero(), 0);
  // Without a scratch buffer the transformed draw does nothing.
  uint32_t* scratch = gBank.scratch;
  // The scratch pointer is restored before the check, so later tests still have their buffer.
  gBank.scratch = nullptr;
  drawRotated(gBank, 1, 100, 100, 10);
  gBank.scratch = scratch;
  EXPECT_EQ(countNonZero(), 0);
}

TEST_F(DrawTest, TransformedDrawBlendsEachCellOnce) {
  // An additive draw adds the picture once: every covered pixel gets at most
  // the source colour.
  makePicture(1, 16, 16, [](int, int) { return argb(255, 40, 40, 40); });
  // The additive draw turned by 30 degrees has cells that might overlap. A pixel blended twice
  // would reach 80 over the black ground, so a maximum of 40 shows each cell is added once.
  setBlend(gBank, -1);
  drawRotated(gBank, 1, 300, 300, 30);
  resetBlend(gBank);
  uint32_t brightest = 0;
  for (int i = 0; i < kFramePixelCount; ++i) brightest = std::max(brightest, gFrameBuffer[i] & 0xFF);
  EXPECT_EQ(brightest, 40u);
}

// ------------------------------------------------------------------- lines

TEST_F(DrawTest, LinesPlotTheirPoints) {
  struct Case {
    const char* name;
    void (*line)(int, int, int, int, uint32_t);
    int x1, y1, x2, y2;
    int plotted;
  };
  // drawLine stops before the end point and plots as many points as the longer axis: (0, 0) to (3,
  // 9) gives 9. drawLineDda includes the end, so a zero-length line gives one point. Clipping
  // keeps only the visible part: -2 to 2 plots columns 0 to 2.
  const Case cases[] = {
      {"error term leaves the end", drawLine, 0, 0, 3, 0, 3},
      {"error term length 0", drawLine, 5, 5, 5, 5, 0},
      {"error term diagonal", drawLine, 0, 0, 10, 10, 10},
      {"error term steep", drawLine, 0, 0, 3, 9, 9},
      {"dda includes the end", drawLineDda, 0, 0, 3, 0, 4},
      {"dda length 0", drawLineDda, 5, 5, 5, 5, 1},
      {"dda clipped", drawLineDda, -2, 0, 2, 0, 3},
      {"error term clipped", drawLine, 798, 0, 810, 0, 2},
      {"far away", drawLine, INT_MIN, INT_MIN, INT_MIN + 5, INT_MAX, 0},
      {"far away dda", drawLineDda, INT_MAX, INT_MIN, INT_MAX, INT_MAX, 0},
      {"far ends, crossing", drawLineDda, -100000, 5, 100000, 5, 800},
      {"error term far ends, crossing", drawLine, 5, -100000, 5, 100000, 600},
  };
  for (const Case& c : cases) {
    clearScreen(0);
    c.line(c.x1, c.y1, c.x2, c.y2, 0xFFFFFFFFu);
    EXPECT_EQ(countNonZero(), c.plotted) << c.name;
  }
  clearScreen(0);
  // Colour 1 is non-zero, so the end-point rule can be checked by position: (2, 0) is plotted and
  // (3, 0) is not.
  drawLine(0, 0, 3, 0, 1);
  EXPECT_EQ(at(2, 0), 1u);
  EXPECT_EQ(at(3, 0), 0u);
  drawLineDda(0, 1, 3, 1, 1);
  EXPECT_EQ(at(3, 1), 1u);
}

// Each channel is added with saturation and the tag goes into the alpha byte. A pixel already
// carrying the same tag is skipped, so the second draw with tag 7 changes nothing. 10 + 100 gives
// 110, and 255 + 10 saturates to 255.
TEST_F(DrawTest, GlowLineBrightensOncePerTag) {
  const uint32_t colour = argb(0, 100, 50, 10);
  clearScreen(argb(0, 10, 10, 10));
  drawGlowLine(0, 0, 4, 0, colour, 0, 7);
  EXPECT_EQ(at(4, 0), argb(7, 110, 60, 20));  // the end point is included
  EXPECT_EQ(at(5, 0), argb(0, 10, 10, 10));
  drawGlowLine(0, 0, 4, 0, colour, 0, 7);  // same tag: left alone
  EXPECT_EQ(at(0, 0), argb(7, 110, 60, 20));
  drawGlowLine(0, 0, 4, 0, argb(0, 255, 255, 255), 0, 8);  // limited to 255
  EXPECT_EQ(at(0, 0), argb(8, 255, 255, 255));

  // Fading: full colour while more than 255 points remain, then (c * k) >> 8.
  clearScreen(0);
  // The line has 300 points, and k is the number of points still to come: 299 at the start, 128 at
  // x = 171 (200 × 128 >> 8 = 100), and 0 at the end. The last pixel is still tagged even though
  // its colour is zero.
  drawGlowLine(0, 10, 299, 10, argb(0, 200, 0, 0), 1, 1);
  EXPECT_EQ(at(0, 10), argb(1, 200, 0, 0));        // k = 299
  EXPECT_EQ(at(299 - 128, 10), argb(1, 100, 0, 0)); // k = 128
  EXPECT_EQ(at(299, 10), argb(1, 0, 0, 0));         // k = 0

  clearScreen(0);
  // With 2 as the sixth argument nothing is plotted.
  drawGlowLine(0, 0, 50, 50, 0xFFFFFFu, 2, 1);
  EXPECT_EQ(countNonZero(), 0);
}

// ---------------------------------------------------------- the test scene

// Renders sprites in each blend mode, a rotated and a quad draw and a text
// box into the top-left 240 x 160 of the frame.
void renderScene() {
  // The bank is reinitialised so the scene never depends on pictures or blend state left by
  // earlier tests.
  initPictureBank(gBank);
  clearScreen(0xFF101828u);
  // A round sprite with a half-transparent rim, black and transparent outside.
  createBlank(gBank, 1, 32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      // d2 < 196 (inside radius 14) is opaque and d2 < 256 (radius 16) is the alpha-128 rim.
      // Pixels outside are written as 0, colour and alpha alike.
      const uint32_t a = d2 < 196 ? 255u : (d2 < 256 ? 128u : 0u);
      const uint32_t r = uint32_t(255 - 3 * x), g = uint32_t(60 + 5 * y), b = uint32_t(120 + 2 * x);
      setPixel(gBank, 1, x, y, a == 0 ? 0u : (a << 24 | r << 16 | g << 8 | b));
    }
  // A small font: map 0 glyphs of 8 x 8, each an outline varying by glyph.
  createBlank(gBank, 2, 8 * 96, 8);
  // Glyph 0 stays blank. Each other glyph sets pixels from bits of its own index, and the x == 1
  // column and y == 6 row are always set, so no glyph is empty.
  for (int gl = 1; gl < 96; ++gl)
    for (int y = 1; y < 7; ++y)
      for (int x = 1; x < 7; ++x)
        if (((gl >> ((x + y) % 6)) & 1) || x == 1 || y == 6)
          setPixel(gBank, 2, gl * 8 + x, y, 0xFFE0E0A0u);

  fillRect(4, 4, 236, 40, 0xFF303050u);
  draw(gBank, 1, 8, 6);
  setBlend(gBank, 120);
  draw(gBank, 1, 30, 6);
  // The two additive draws overlap at (52, 6) and (60, 12), so their sums stack. Opaque copy
  // follows, and the reset comes before the transformed draws so they use the default blend.
  setBlend(gBank, -1);
  draw(gBank, 1, 52, 6);
  draw(gBank, 1, 60, 12);
  setBlend(gBank, -2);
  draw(gBank, 1, 96, 6);
  resetBlend(gBank);
  drawRotated(gBank, 1, 150, 8, 33);
  drawQuad(gBank, 1, 190, 4, 230, 12, 186, 40, 236, 36, -1);
  drawLine(4, 44, 236, 60, 0xFF40FF40u);
  drawLineDda(4, 60, 236, 44, 0xFFFF4040u);
  drawTextBox(gBank, "a small scene, with text that wraps in the box.", 0, 56, 200, 160, 2, 1, 0);
}

TEST_F(DrawTest, SceneMatchesTheReferenceImage) {
  renderScene();
  createBlank(gBank, 3, 240, 160);
  // The top-left 240 × 160 of the frame goes into slot 3 and is written to scene.bmp, so a failing
  // run leaves the image to inspect.
  grabScreen(gBank, 3, 0, 0);
  ASSERT_TRUE(ktWritePic(gBank, "scene.bmp", 3));
  const std::string reference = std::string(RU_SOURCE_DIR) + "/tests/data/scene_reference.bmp";
  // With RU_UPDATE_REFERENCE set, the new render overwrites the reference before the comparison,
  // so that run always matches.
  if (std::getenv("RU_UPDATE_REFERENCE") != nullptr)
    std::filesystem::copy_file("scene.bmp", reference,
                               std::filesystem::copy_options::overwrite_existing);
  uint32_t* ref = nullptr;
  int32_t w = 0, h = 0;
  // ktReadPic must return 4 here, and any other result counts as a missing reference. It allocates
  // the pixels, which are released with std::free once compared.
  ASSERT_EQ(ktReadPic(reference.c_str(), &ref, &w, &h), 4) << "missing " << reference;
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 160);
  int differing = 0;
  // The comparison is exact per pixel, alpha byte included.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) differing += ref[y * w + x] != pixel(gBank, 3, x, y);
  std::free(ref);
  EXPECT_EQ(differing, 0) << "the scene differs from the reference; see scene.bmp";
}

}  // namespace
