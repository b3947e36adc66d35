// Load-time picture effects, each on a tiny picture made in the test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/random_source.h"
#include "pictures/effects.h"
#include "pictures/picture_bank.h"

namespace {

// Packs the channels into one word with blue in the low byte, then green and red, and alpha in the
// high byte. For example, rgba(1, 2, 3, 4) is 0x04010203, and the four helpers below take the
// bytes back out.
uint32_t rgba(int r, int g, int b, int a) {
  return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}
int alphaOf(uint32_t p) { return int(p >> 24); }
int redOf(uint32_t p) { return int((p >> 16) & 0xFF); }
int greenOf(uint32_t p) { return int((p >> 8) & 0xFF); }
int blueOf(uint32_t p) { return int(p & 0xFF); }

// All four bytes are 255, so this is opaque white. Several tests fill the destination with it
// first, so a pixel that reads 0 afterwards was cleared by the effect.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kA = 300, kB = 301, kC = 302, kD = 303;  // scratch slots

class EffectsTest : public ::testing::Test {
 protected:
  // One bank is allocated on first use and is not deleted here, so every test in this fixture
  // shares it. SetUp, and the per-case loops, call initPictureBank on it again to start each check
  // from a fresh bank.
  static PictureBank& bank() {
    static PictureBank* b = new PictureBank;
    return *b;
  }
  // Runs before every test, and the tests rely on it leaving slots they have not made empty. For
  // example, kD still has width 0 after greyscale runs on it in PerPixelColourEffects.
  void SetUp() override { initPictureBank(bank()); }

  // A w x h picture in the slot, every pixel fill.
  void make(int slot, int w, int h, uint32_t fill = 0) {
    // A failed ASSERT_EQ here returns only from this helper, not from the test. The fill loop is
    // then skipped and the test carries on with whatever createBlank made.
    createBlank(bank(), slot, w, h);
    ASSERT_EQ(width(bank(), slot), w);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) setPixel(bank(), slot, x, y, fill);
  }
  // A picture given row by row.
  void make(int slot, int w, std::initializer_list<uint32_t> px) {
    // The list is row-major, so entry i lands at x = i % w, y = i / w. In the 3-wide lists below,
    // entry 4 is the centre (1, 1), and entries 1, 3, 5 and 7 are its up, left, right and down
    // neighbours.
    const int h = int(px.size()) / w;
    // The picture is first filled with 0, transparent black, and then overwritten entry by entry.
    make(slot, w, h);
    int i = 0;
    for (uint32_t p : px) {
      setPixel(bank(), slot, i % w, i / w, p);
      ++i;
    }
  }
  uint32_t at(int slot, int x, int y) { return pixel(bank(), slot, x, y); }
};

// ------------------------------------------------------------ alpha effects

TEST_F(EffectsTest, FeatherEdgesByDarkNeighbours) {
  // Dark is judged by the channel sum: 7 counts as dark and 8 does not.
  const uint32_t dark = rgba(2, 2, 3, 255);   // sum 7: dark
  const uint32_t light = rgba(2, 3, 3, 255);  // sum 8: not dark
  struct Case {
    const char* name;
    uint32_t left, right, up, down, centre;
    int alpha;
  };
  // Alpha falls from 255 to 170, 85 and 31 for one, two and three dark neighbours, and four gives
  // the same as three. It scales with the pixel's own alpha: 100 with one dark neighbour gives 66.
  // A pixel whose own sum is 2 goes fully transparent, while sum 3 does not.
  const Case cases[] = {
      {"no dark neighbour", light, light, light, light, kWhite, 255},
      {"one", dark, light, light, light, kWhite, 170},
      {"two", dark, dark, light, light, kWhite, 85},
      {"three", dark, dark, dark, light, kWhite, 31},
      {"four", dark, dark, dark, dark, kWhite, 31},
      {"one, alpha 100", light, light, dark, light, rgba(200, 200, 200, 100), 66},
      {"own sum 2", light, light, light, light, rgba(1, 1, 0, 255), 0},
      {"own sum 3", dark, dark, dark, dark, rgba(1, 1, 1, 255), 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    initPictureBank(bank());
    // The corners are always light, so only the four edge neighbours of the centre can be dark.
    make(kA, 3, {light, c.up, light, c.left, c.centre, c.right, light, c.down, light});
    featherEdges(bank(), kA);
    EXPECT_EQ(alphaOf(at(kA, 1, 1)), c.alpha);
    // Only the low 24 bits are compared because the effect may change alpha but must leave red,
    // green and blue as they were.
    EXPECT_EQ(at(kA, 1, 1) & 0xFFFFFF, c.centre & 0xFFFFFF);  // colour kept
  }
}

// A 1 x 1 picture has no neighbours inside it. The white pixel stays unchanged, so the outside
// does not count as dark, yet a black pixel is still cleared for its own darkness.
TEST_F(EffectsTest, FeatherEdgesKeepsBorderPixels) {
  make(kA, 1, {kWhite});
  featherEdges(bank(), kA);
  EXPECT_EQ(at(kA, 0, 0), kWhite);
  make(kB, 1, {rgba(0, 0, 0, 255)});
  featherEdges(bank(), kB);
  EXPECT_EQ(alphaOf(at(kB, 0, 0)), 0);
}

// Mode 0 clears a pixel with two dark neighbours, and mode 1 with one if its sum is below 400. A
// cleared pixel becomes rgba(0, 0, 4, 0). Pixels of sum 2 or 4 lose only their alpha and keep
// their colour.
TEST_F(EffectsTest, ClearDarkRim) {
  const uint32_t black = rgba(0, 0, 0, 255);
  const uint32_t grey = rgba(100, 100, 100, 255);   // sum 300
  const uint32_t bright = rgba(200, 200, 0, 255);   // sum 400
  struct Case {
    const char* name;
    int mode;
    uint32_t centre;
    int darkNeighbours;
    uint32_t expected;
  };
  const Case cases[] = {
      {"mode 0, one dark neighbour", 0, grey, 1, grey},
      {"mode 0, two", 0, grey, 2, rgba(0, 0, 4, 0)},
      {"mode 1, one, sum below 400", 1, grey, 1, rgba(0, 0, 4, 0)},
      {"mode 1, one, sum 400", 1, bright, 1, bright},
      {"mode 1, none", 1, grey, 0, grey},
      {"dark pixel keeps its colour", 0, rgba(1, 1, 0, 255), 0, rgba(1, 1, 0, 0)},
      {"sum 4 keeps its colour", 1, rgba(2, 2, 0, 255), 2, rgba(2, 2, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    initPictureBank(bank());
    // n holds left, right, up and down in that order, and the first darkNeighbours of them turn
    // black. So "two" means left and right.
    std::vector<uint32_t> n(4, grey);
    for (int i = 0; i < c.darkNeighbours; ++i) n[size_t(i)] = black;
    make(kA, 3, {grey, n[2], grey, n[0], c.centre, n[1], grey, n[3], grey});
    clearDarkRim(bank(), kA, c.mode);
    EXPECT_EQ(at(kA, 1, 1), c.expected);
  }
}

// The grey pixel at (1, 0) sits between two blacks on the top row and is still kept in mode 1.
// This shows that neighbours are not counted for pixels on the border.
TEST_F(EffectsTest, ClearDarkRimIgnoresNeighboursOfOuterPixels) {
  // A grey pixel on the top row beside a black one: no count there.
  make(kA, 3, {rgba(0, 0, 0, 255), rgba(100, 100, 100, 255), rgba(0, 0, 0, 255),
               rgba(100, 100, 100, 255), rgba(100, 100, 100, 255), rgba(100, 100, 100, 255)});
  clearDarkRim(bank(), kA, 1);
  EXPECT_EQ(at(kA, 1, 0), rgba(100, 100, 100, 255));
  EXPECT_EQ(alphaOf(at(kA, 0, 0)), 0);  // black: sum below 3
}

TEST_F(EffectsTest, TintByEdgesColours) {
  // A pixel of sum 150 among pixels of the same colour: no dark neighbour,
  // alpha kept.
  const uint32_t c = rgba(50, 50, 50, 77);
  struct Case {
    int mode;
    uint32_t expected;
  };
  // Modes 1 to 3 each give a different colour and keep alpha 77. Mode 4 and the unknown mode 9
  // leave a pixel among equals unchanged.
  const Case cases[] = {
      {1, rgba(75, 189, 117, 77)},
      {2, rgba(131, 131, 131, 77)},
      {3, rgba(103, 150, 169, 77)},
      {4, c},
      {9, c},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    initPictureBank(bank());
    make(kA, 3, 3, c);
    tintByEdges(bank(), kA, k.mode);
    EXPECT_EQ(at(kA, 1, 1), k.expected);
  }
}

TEST_F(EffectsTest, TintByEdgesAlpha) {
  const uint32_t dim = rgba(10, 10, 10, 77);  // sum 30
  const uint32_t black = 0;
  struct Case {
    const char* name;
    int darkNeighbours;
    uint32_t centre;
    int alpha;
  };
  // The result ignores the input alpha when dark neighbours are present. In "one, bright", alpha 7
  // becomes 255, and the expected value depends on the count and on the pixel's own sum. black is
  // 0 here, transparent with sum 0.
  const Case cases[] = {
      {"none", 0, dim, 77},       {"one", 1, dim, 153},      {"two", 2, dim, 76},
      {"three", 3, dim, 38},      {"four", 4, dim, 10},      {"one, bright", 1, rgba(20, 20, 20, 7), 255},
      {"four, sum 699", 4, rgba(233, 233, 233, 7), 254}, {"own sum 2", 0, rgba(1, 1, 0, 255), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    initPictureBank(bank());
    std::vector<uint32_t> n(4, dim);
    for (int i = 0; i < c.darkNeighbours; ++i) n[size_t(i)] = black;
    make(kA, 3, {dim, n[2], dim, n[0], c.centre, n[1], dim, n[3], dim});
    tintByEdges(bank(), kA, 4);
    EXPECT_EQ(alphaOf(at(kA, 1, 1)), c.alpha);
  }
  // On the border one outside neighbour does not count as "one".
  initPictureBank(bank());
  make(kA, 3, 1, dim);
  tintByEdges(bank(), kA, 4);
  EXPECT_EQ(alphaOf(at(kA, 1, 0)), 76);  // above and below outside: two
  initPictureBank(bank());
  make(kA, 3, 3, dim);
  tintByEdges(bank(), kA, 4);
  EXPECT_EQ(alphaOf(at(kA, 1, 0)), 77);  // only above outside: kept
}

TEST_F(EffectsTest, PerPixelColourEffects) {
  struct Case {
    const char* name;
    void (*effect)(PictureBank&, int);
    uint32_t in, out;
  };
  // The alpha expectations fit sum / 8 up to a sum of 400 and sum / 2 capped at 255 above it. For
  // example, 400 gives 50 while 401 gives 200, and 600 gives 255. Grey takes the mean rounded
  // down: (10 + 20 + 31) / 3 = 20. Brighten caps red at 255 and leaves 0 at 0. Every case keeps
  // alpha.
  const Case cases[] = {
      {"alpha of 300", alphaFromBrightness, rgba(100, 100, 100, 9), rgba(100, 100, 100, 37)},
      {"alpha of 450", alphaFromBrightness, rgba(150, 150, 150, 9), rgba(150, 150, 150, 225)},
      {"alpha of 765", alphaFromBrightness, kWhite & 0x00FFFFFF, kWhite},
      {"alpha of 400", alphaFromBrightness, rgba(200, 200, 0, 9), rgba(200, 200, 0, 50)},
      {"alpha of 401", alphaFromBrightness, rgba(200, 200, 1, 9), rgba(200, 200, 1, 200)},
      {"alpha of 600", alphaFromBrightness, rgba(200, 200, 200, 9), rgba(200, 200, 200, 255)},
      {"grey", greyscale, rgba(10, 20, 31, 99), rgba(20, 20, 20, 99)},
      {"brighten", brighten, rgba(200, 100, 0, 98), rgba(255, 136, 0, 98)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    initPictureBank(bank());
    make(kA, 2, 2, c.in);
    c.effect(bank(), kA);
    EXPECT_EQ(at(kA, 1, 1), c.out);
  }
  // An empty or out-of-range slot is left alone.
  alphaFromBrightness(bank(), 5000);
  greyscale(bank(), kD);
  EXPECT_EQ(width(bank(), kD), 0);
}

// ------------------------------------------------------ copies and samples

uint32_t code(int x, int y) { return 0xFF000000u | uint32_t(y * 1000 + x + 1); }

TEST_F(EffectsTest, ShrinkMirrorAndLowerPart) {
  make(kA, 150, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 150; ++x) setPixel(bank(), kA, x, y, code(x, y));
  make(kB, 50, 50);
  // Into 50 x 50 the source is sampled every third pixel, so (49, 10) comes from (147, 30). Into
  // 100 x 100, (99, 7) comes straight from (99, 7).
  shrinkInto(bank(), kB, kA);
  EXPECT_EQ(at(kB, 0, 0), code(0, 0));
  EXPECT_EQ(at(kB, 49, 10), code(147, 30));
  make(kC, 100, 100);
  shrinkInto(bank(), kC, kA);
  EXPECT_EQ(at(kC, 99, 7), code(99, 7));

  make(kD, 150, 2);
  // The mirror flips columns, so destination x takes source 149 - x, row for row.
  mirrorInto(bank(), kD, kA);
  EXPECT_EQ(at(kD, 0, 1), code(149, 1));
  EXPECT_EQ(at(kD, 149, 0), code(0, 0));

  initPictureBank(bank());
  make(kA, 3, 1303);
  for (int y = 0; y < 1303; ++y)
    for (int x = 0; x < 3; ++x) setPixel(bank(), kA, x, y, code(x, y));
  make(kB, 4, 5, kWhite);
  // Copies starting at source row 1300. Destination rows past the last source row, and column 3
  // past the 3-wide source, read 0, so the white fill is cleared.
  copyLowerPart(bank(), kB, kA);
  EXPECT_EQ(at(kB, 2, 0), code(2, 1300));
  EXPECT_EQ(at(kB, 1, 2), code(1, 1302));
  EXPECT_EQ(at(kB, 1, 3), 0u);  // past the source
  EXPECT_EQ(at(kB, 3, 0), 0u);
}

TEST_F(EffectsTest, SplitHalvesOfTheFirstFrame) {
  make(kA, 80, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) setPixel(bank(), kA, x, y, code(x, y));
  make(kB, 40, 40, kWhite);
  make(kC, 40, 40, kWhite);
  // Within the first 40 x 40 frame, B keeps the left 20 columns and C the right 20, and each is
  // blank elsewhere. The row step of 13 checks rows 0, 13, 26 and 39.
  splitHalves(bank(), kA, kB, kC);
  for (int y = 0; y < 40; y += 13) {
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(at(kB, x, y), x < 20 ? code(x, y) : 0u) << x << "," << y;
      EXPECT_EQ(at(kC, x, y), x < 20 ? 0u : code(x, y)) << x << "," << y;
    }
  }
  // Both halves are magnified.
  EXPECT_NE(bank().slots[kB].hiresPixels, nullptr);
  EXPECT_NE(bank().slots[kC].hiresPixels, nullptr);
}

TEST_F(EffectsTest, MaskedCopyAndCornerTriangles) {
  make(kA, 30, 25);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 30; ++x) setPixel(bank(), kA, x, y, code(x, y));
  make(kCutMaskSlot, 30, 25);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 30; ++x) setPixel(bank(), kCutMaskSlot, x, y, (x + y) % 2 ? 1u : 0u);
  make(kB, 30, 25, kWhite);
  make(kC, 80, 20, kWhite);
  maskedCopy(bank(), kA, kB, kC);
  EXPECT_EQ(at(kB, 1, 0), code(1, 0));
  EXPECT_EQ(at(kB, 1, 1), 0u);

  // Each 20 x 20 frame of C is a corner triangle taken from the unmasked source. Frame 0 expects
  // code(0, 0), where the mask is 0. The offsets 10 and 5 put the frames at the corners of the 30
  // x 25 source. Counts: x + y < 20 gives 20 * 21 / 2 = 210. y < x gives 190. x + y > 20 gives 400
  // - 229 = 171.
  int inFrame[4] = {0, 0, 0, 0};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const uint32_t f0 = at(kC, x, y), f1 = at(kC, 20 + x, y), f2 = at(kC, 40 + x, y),
                     f3 = at(kC, 60 + x, y);
      EXPECT_EQ(f0, x + y < 20 ? code(x, y) : 0u);
      EXPECT_EQ(f1, y < x ? code(10 + x, y) : 0u);
      EXPECT_EQ(f2, x < y ? code(x, 5 + y) : 0u);
      EXPECT_EQ(f3, x + y > 20 ? code(10 + x, 5 + y) : 0u);
      inFrame[0] += f0 != 0;
      inFrame[1] += f1 != 0;
      inFrame[2] += f2 != 0;
      inFrame[3] += f3 != 0;
    }
  }
  EXPECT_EQ(inFrame[0], 210);
  EXPECT_EQ(inFrame[1], 190);
  EXPECT_EQ(inFrame[2], 190);
  EXPECT_EQ(inFrame[3], 171);
}

TEST_F(EffectsTest, HorizonStrip) {
  // Width 8: D is 8 / 4 + 6 = 8 wide; rows 160 ... 167 are averaged.
  make(kA, 8, 168, rgba(1, 1, 1, 255));
  // Red is 16 * (y - 160), so 0, 16, 32 and 48 for rows 160 to 163. The input alpha is 0, yet the
  // expected output has alpha 255.
  for (int y = 160; y < 164; ++y)
    for (int x = 0; x < 4; ++x) setPixel(bank(), kA, x, y, rgba(16 * y - 2560, 32, 255, 0));
  make(kB, 8, 2);
  horizonStrip(bank(), kB, kA);
  // Block (0, 0): red 0, 16, 32, 48 by row -> mean 24.
  EXPECT_EQ(at(kB, 3, 0), rgba(24, 32, 255, 255));
  EXPECT_EQ(at(kB, 4, 0), rgba(1, 1, 1, 255));
  EXPECT_EQ(at(kB, 4, 1), rgba(1, 1, 1, 255));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(at(kB, x, 0), 0u);       // blank
  for (int x = 5; x < 8; ++x) EXPECT_EQ(at(kB, x, 1), 0xFF000000u);  // past the source
}

// ------------------------------------------------------------- glow

TEST_F(EffectsTest, GlowIntoNeedsEqualSizes) {
  // A 13 x 12 partner does not match 13 x 13, so neither picture is touched.
  make(kA, 13, 13, rgba(120, 115, 115, 255));
  make(kB, 13, 12, 0x12345678u);
  glowInto(bank(), kA, kB);
  EXPECT_EQ(at(kA, 6, 6), rgba(120, 115, 115, 255));
  EXPECT_EQ(at(kB, 6, 6), 0x12345678u);
}

TEST_F(EffectsTest, GlowAroundABrightPixel) {
  make(kA, 13, 13, rgba(0, 0, 0, 200));
  setPixel(bank(), kA, 6, 6, rgba(120, 115, 115, 255));  // sum 350: strength 78
  make(kB, 13, 13);
  glowInto(bank(), kA, kB);
  // Centre: + (6 * 78) >> 7 = 3, then * 14 / 15.
  EXPECT_EQ(at(kA, 6, 6), rgba(114, 110, 110, 255));
  // Distance 1: + 3 -> 2; distance 3 (0, 3): + (3 * 78) >> 7 = 1 -> 0.
  EXPECT_EQ(at(kA, 7, 6), rgba(2, 2, 2, 200));
  EXPECT_EQ(at(kA, 6, 9), rgba(0, 0, 0, 200));
  // Distance 2 (whole root of 4 and of 5 and 8): + (4 * 78) >> 7 = 2 -> 1.
  EXPECT_EQ(at(kA, 8, 6), rgba(1, 1, 1, 200));
  EXPECT_EQ(at(kA, 8, 8), rgba(1, 1, 1, 200));
  // Dim pixels (sum 260) give no glow.
  initPictureBank(bank());
  make(kA, 5, 5, rgba(100, 100, 60, 255));
  make(kB, 5, 5);
  glowInto(bank(), kA, kB);
  // Without glow only the darkening applies: 100 * 14 / 15 = 93 and 60 * 14 / 15 = 56.
  EXPECT_EQ(at(kA, 2, 2), rgba(93, 93, 56, 255));
}

// ----------------------------------------------------------- splatter

TEST_F(EffectsTest, SplatterIsAMottledCopyDrawnFromTheRandomSource) {
  const uint32_t colour = rgba(200, 100, 50, 255);
  // Each run reseeds the shared source with 1000, so both runs draw the same numbers. They must
  // match whether or not a profile array is passed.
  auto runOnce = [&](std::vector<uint32_t>& out, int32_t* profile, RandomSource& rs) {
    initPictureBank(bank());
    make(kA, 40, 40, colour);
    make(kB, 40, 40, kWhite);
    Seed(rs, 1000.0L);
    splatterInto(bank(), kA, kB, rs, profile);
    out.clear();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) out.push_back(at(kB, x, y));
  };
  RandomSource rs;
  std::vector<uint32_t> first, second;
  // Indices 0 to 360 are read below, so kSplatterProfileSize must be at least 361.
  int32_t profile[kSplatterProfileSize];
  runOnce(first, profile, rs);
  runOnce(second, nullptr, rs);
  EXPECT_EQ(first, second);

  // The profile: a walk from 255 within 150 ... 384.
  EXPECT_EQ(profile[0], 255);
  for (int a = 1; a <= 360; ++a) {
    EXPECT_GE(profile[a], 150);
    EXPECT_LE(profile[a], 384);
    EXPECT_LE(std::abs(profile[a] - profile[a - 1]), 6) << a;
  }
  // Exactly 181 profile draws and 3 per spot for 2001 spots.
  RandomSource ref;
  Seed(ref, 1000.0L);
  // The state is taken after the nullptr run, so the 181 profile draws happen even without an
  // array. The comparison counts each Range call as one step, whatever its bounds.
  for (int i = 0; i < 181 + 3 * 2001; ++i) Range(ref, 0, 1);
  EXPECT_EQ(rs.state, ref.state);

  // Only the source's colour, darkened by the spots, fully opaque; a good
  // part of T is covered and the centre is.
  int covered = 0;
  // Pixels left at 0 are uncovered, which shows the white destination was cleared first. Covered
  // pixels keep the source's order red >= green >= blue, as in 200, 100, 50.
  for (uint32_t p : first) {
    if (p == 0) continue;
    ++covered;
    EXPECT_EQ(alphaOf(p), 255);
    EXPECT_LE(redOf(p), 200);
    EXPECT_GE(redOf(p), greenOf(p));
    EXPECT_GE(greenOf(p), blueOf(p));
  }
  EXPECT_GT(covered, 40 * 40 / 2);
  EXPECT_NE(first[20 * 40 + 20], 0u);
  EXPECT_NE(bank().slots[kB].hiresPixels, nullptr);
}

// -------------------------------------------------------------- waves

TEST_F(EffectsTest, WaveDistortPhases) {
  // Black row, white from column 7 on. Phase 3: at column 7 the row is at
  // 100 and the column at -555: t = (1900 * -555) / 3500 = -301, class -1:
  // column 6 becomes the average of black and white.
  const uint32_t black = rgba(0, 0, 0, 0);
  std::vector<uint32_t> row(12, black);
  for (int x = 7; x < 12; ++x) row[size_t(x)] = kWhite;
  make(kA, 12, 1);
  for (int x = 0; x < 12; ++x) setPixel(bank(), kA, x, 0, row[size_t(x)]);
  waveDistort(bank(), kA, 3);
  std::vector<uint32_t> expected = row;
  expected[6] = rgba(127, 127, 127, 255);
  // Then the row is smoothed from the left.
  int run = 0;
  for (int x = 0; x < 12; ++x) {
    // Each output channel blends 13/16 of the pixel with 3/16 of the previous result, starting
    // from 0. Alpha comes out 255 even for black with alpha 0. For example, x = 6 gives (13 * 127)
    // >> 4 = 103, then x = 7 gives (3315 + 309) >> 4 = 226.
    run = (13 * redOf(expected[size_t(x)]) + 3 * run) >> 4;
    EXPECT_EQ(at(kA, x, 0), rgba(run, run, run, 255)) << x;
  }

  // Phase 0 at the same place: t = -269, class 0: only the smoothing.
  initPictureBank(bank());
  make(kA, 12, 1);
  for (int x = 0; x < 12; ++x) setPixel(bank(), kA, x, 0, row[size_t(x)]);
  waveDistort(bank(), kA, 0);
  run = 0;
  for (int x = 0; x < 12; ++x) {
    run = (13 * redOf(row[size_t(x)]) + 3 * run) >> 4;
    EXPECT_EQ(at(kA, x, 0), rgba(run, run, run, 255)) << x;
  }

  // Phases outside 0 ... 5 change nothing.
  for (int phase : {-1, 6}) {
    // kA still holds the phase 0 result, whose (0, 0) is opaque black.
    waveDistort(bank(), kA, phase);
    EXPECT_EQ(at(kA, 0, 0), rgba(0, 0, 0, 255));
  }
}

TEST_F(EffectsTest, WaveDistortPhasesDifferAndRepeat) {
  auto runPhase = [&](int phase) {
    initPictureBank(bank());
    make(kA, 64, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) setPixel(bank(), kA, x, y, ((x / 5 + y / 7) % 2) ? kWhite : 0xFF202020u);
    waveDistort(bank(), kA, phase);
    std::vector<uint32_t> v;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) v.push_back(at(kA, x, y));
    return v;
  };
  std::vector<std::vector<uint32_t>> results;
  for (int phase = 0; phase < 6; ++phase) results.push_back(runPhase(phase));
  EXPECT_EQ(runPhase(4), results[4]);
  int distinct = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) distinct += results[size_t(i)] != results[size_t(j)];
  // Six phases make 15 pairs, so every pair must differ. Re-running phase 4 must reproduce its
  // first result.
  EXPECT_EQ(distinct, 15);
}

TEST(SqrtByte, WholeRoots) {
  EXPECT_EQ(sqrtByte(0), 0);
  EXPECT_EQ(sqrtByte(3), 1);
  EXPECT_EQ(sqrtByte(4), 2);
  // The result is the whole root rounded down: 65535 gives 255. Inputs of 65536 or more, and -1,
  // both give 255.
  EXPECT_EQ(sqrtByte(65535), 255);
  EXPECT_EQ(sqrtByte(65536), 255);
  EXPECT_EQ(sqrtByte(-1), 255);
}

}  // namespace
