// The pattern magnifier: reading the pattern file, the sizes, alpha and
// averages of the output, the pass order and windows, the capacity check,
// and the data set's own patterns on a diagonal edge and thin lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/datagen/patterns_builder.h"
#include "pictures/magnifier.h"
#include "shell/engine_log.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey90 = 0xFF5A5A5Au;  // (90, 90, 90), opaque

int alphaOf(uint32_t p) { return int(p >> 24); }

// A pattern file made of whole numbers: every point and mask cell zero except
// what a test sets.
struct PatternText {
  int32_t points[101][8] = {};
  uint8_t mask[101][7][7] = {};

  void setPoints(int k, std::initializer_list<int32_t> p) {
    int i = 0;
    for (int32_t v : p) points[k][i++] = v;
  }
  void centreOnly(int k) { mask[k][3][3] = 1; }
  std::string text() const {
    std::ostringstream out;
    for (int k = 0; k < 101; ++k)
      for (int i = 0; i < 8; ++i) out << points[k][i] << ' ';
    out << '\n';
    for (int k = 0; k < 101; ++k)
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) out << int(mask[k][r][c]) << ' ';
    return out.str();
  }
};

// Horizontal segments from column 20 to 27 over the given rows of the centre
// block: they paint cells 21 ... 26 of each row.
void rowsOfOwnBlock(PatternText& p, int k, int firstRow, int rows) {
  p.setPoints(k, {20, firstRow, 20, firstRow + rows, 27, firstRow, 27, firstRow + rows});
}

struct Picture {
  int w, h;
  std::vector<uint32_t> px;
  Picture(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
};

struct Output {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
  std::string alphaArt() const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int a = alphaOf(at(x, y));
        s += a == 0 ? '.' : (a == 255 ? '#' : (a >= 128 ? '+' : '-'));
      }
      s += '\n';
    }
    return s;
  }
};

class MagnifierTest : public ::testing::Test {
 protected:
  void load(const std::string& text) {
    ASSERT_EQ(loadPatternsFromText(gMagnifier, text.data(), text.size()), 5757);
  }
  // Magnifies into a block with guard pixels after the picture and its one
  // slack pixel, and checks that nothing past them was written.
  bool run(const Picture& pic, bool exact, Output& out) {
    const int64_t picturePixels = (2 * int64_t(pic.w) - 1) * 2 * pic.h;
    std::vector<uint32_t> block(size_t(picturePixels) + 1 + 16, 0xDEADBEEFu);
    const bool ok = magnifyInto(gMagnifier, exact, pic.w, pic.h, pic.px.data(), block.data(),
                                picturePixels + 1);
    for (size_t i = size_t(picturePixels) + 1; i < block.size(); ++i) {
      EXPECT_EQ(block[i], 0xDEADBEEFu) << "written past the block at " << i;
    }
    out.w = 2 * pic.w - 1;
    out.h = 2 * pic.h;
    out.px.assign(block.begin(), block.begin() + picturePixels);
    return ok;
  }
};

// ------------------------------------------------------------ pattern file

TEST_F(MagnifierTest, ReadsEveryNumberInFileOrder) {
  PatternText p;
  p.setPoints(0, {1, 2, 3, 4, 5, 6, 7, 8});
  p.setPoints(100, {-9, 10, 11, 12, 13, 14, 15, 16});
  p.mask[0][3][3] = 7;  // any non-zero value sets the cell
  p.mask[100][6][5] = 1;
  load(p.text());
  EXPECT_EQ(gMagnifier.X[0][0], 1);
  EXPECT_EQ(gMagnifier.Y[0][0], 2);
  EXPECT_EQ(gMagnifier.X[3][0], 7);
  EXPECT_EQ(gMagnifier.Y[3][0], 8);
  EXPECT_EQ(gMagnifier.X[0][100], -9);
  EXPECT_EQ(gMagnifier.Y[3][100], 16);
  EXPECT_EQ(gMagnifier.mask[0][3][3], 1);
  EXPECT_EQ(gMagnifier.mask[100][6][5], 1);
  EXPECT_EQ(gMagnifier.mask[100][5][6], 0);
}

TEST_F(MagnifierTest, ShortOrDamagedFilesLeaveTheRestZero) {
  PatternText full;
  for (int k = 0; k < 101; ++k) {
    full.setPoints(k, {5, 5, 5, 5, 5, 5, 5, 5});
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) full.mask[k][r][c] = 1;
  }
  const std::string text = full.text();
  struct Case {
    const char* name;
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"only spaces", "  \n\t ", 0},
      {"three numbers", "5 5 5", 3},
      {"text after two numbers", "5 5 x 5", 2},
      {"number glued to text", "5 5 5abc 5", 3},
      {"lone sign", "5 - 5", 1},
      {"whole points, no masks", text.substr(0, text.find('\n')), 808},
      {"trailing numbers ignored", text + " 9 9 9", 5757},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A previous full load must not leave anything behind.
    loadPatternsFromText(gMagnifier, text.data(), text.size());
    EXPECT_EQ(loadPatternsFromText(gMagnifier, c.text.data(), c.text.size()), c.expected);
    int setPoints = 0, setCells = 0;
    for (int k = 0; k < 101; ++k) {
      for (int j = 0; j < 4; ++j) setPoints += (gMagnifier.X[j][k] != 0) + (gMagnifier.Y[j][k] != 0);
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 7; ++col) setCells += gMagnifier.mask[k][r][col];
    }
    EXPECT_EQ(setPoints + setCells, c.expected);
  }
}

TEST_F(MagnifierTest, HugeCoordinatesAreHeldToTheNeighbourhood) {
  PatternText p;
  p.setPoints(100, {-2000000000, 2000000000, 99999999, -5, 0, 0, 0, 0});
  p.centreOnly(100);
  load(p.text());
  EXPECT_EQ(gMagnifier.X[0][100], -42);
  EXPECT_EQ(gMagnifier.Y[0][100], 84);
  EXPECT_EQ(gMagnifier.X[1][100], 84);
  EXPECT_EQ(gMagnifier.Y[1][100], -5);
  // Such a pattern still runs quickly and safely.
  Picture pic(9, 9, kWhite);
  Output out;
  EXPECT_TRUE(run(pic, true, out));
}

TEST_F(MagnifierTest, LoadBLogsAndSurvivesAMissingFile) {
  gEngineLog.flag = 1;
  logOpen(gEngineLog);
  EXPECT_EQ(loadB(gMagnifier, "no/such/hrm.000"), 0);
  logClose(gEngineLog);
  gEngineLog.flag = 0;
  std::ifstream in(kLogFileName);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_NE(all.str().find("loadB start. trying read system file: no/such/hrm.000\nloadB fin\n"),
            std::string::npos)
      << all.str();
  // No pattern matches, but magnifying is still safe: an empty picture.
  ASSERT_NE(gMagnifier.grid, nullptr);
  Picture pic(8, 8, kWhite);
  Output out;
  ASSERT_TRUE(run(pic, false, out));
  for (uint32_t v : out.px) EXPECT_EQ(v, 0u);
}

TEST_F(MagnifierTest, LoadBReadsAFile) {
  const std::string text = patterns::patternsText();
  {
    std::ofstream f("hrm_test.000", std::ios::binary);
    f << text;
  }
  EXPECT_EQ(loadB(gMagnifier, "hrm_test.000"), 5757);
  EXPECT_EQ(gMagnifier.mask[100][3][3], 1);
}

// ---------------------------------------------------------------- sizes

TEST_F(MagnifierTest, CapacityCheckAndBadSizes) {
  struct Case {
    int w, h;
    bool fits;
  };
  const Case cases[] = {
      {1, 1, true},   {800, 384, true},  {800, 385, false}, {154399, 1, true}, {154400, 1, false},
      {0, 5, false},  {5, 0, false},     {-3, 4, false},    {100000, 100000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(magnifyFits(c.w, c.h), c.fits);
    EXPECT_EQ(magnifyBlockPixels(c.w, c.h) > 0, c.fits);
  }
  // A refused picture: nothing allocated, the output pointer untouched.
  std::vector<uint32_t> big(size_t(800) * 385, kWhite);
  uint32_t* out = reinterpret_cast<uint32_t*>(0x1234);
  EXPECT_FALSE(magnify(gMagnifier, kMagnifyTolerant, 800, 385, big.data(), &out));
  EXPECT_EQ(out, reinterpret_cast<uint32_t*>(0x1234));
  EXPECT_FALSE(magnify(gMagnifier, 7, 4, 4, big.data(), &out));  // unknown mode
  EXPECT_EQ(out, reinterpret_cast<uint32_t*>(0x1234));
}

TEST_F(MagnifierTest, ModeMinusTwoNeedsABlockLargeEnough) {
  load(patterns::patternsText());
  Picture pic(10, 10, kGrey90);
  const int64_t needed = 19 * 20 + 1;
  std::vector<uint32_t> block(size_t(needed), 0x11111111u);
  uint32_t* out = block.data();
  EXPECT_FALSE(magnify(gMagnifier, kMagnifyExactInto, 10, 10, pic.px.data(), &out, needed - 1));
  EXPECT_EQ(block[0], 0x11111111u);
  EXPECT_FALSE(magnify(gMagnifier, kMagnifyExactInto, 10, 10, pic.px.data(), &out, 0));
  EXPECT_TRUE(magnify(gMagnifier, kMagnifyExactInto, 10, 10, pic.px.data(), &out, needed));
  EXPECT_EQ(out, block.data());
  EXPECT_EQ(block[size_t(19 * 10 + 9)], kGrey90);  // an interior output pixel
}

TEST_F(MagnifierTest, AllocatingModesHandOverABlock) {
  load(patterns::patternsText());
  Picture pic(5, 3, kGrey90);
  for (int mode : {kMagnifyExact, kMagnifyTolerant}) {
    uint32_t* out = nullptr;
    ASSERT_TRUE(magnify(gMagnifier, mode, 5, 3, pic.px.data(), &out));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(magnifyBlockPixels(5, 3), 4 * 6 * 4 + 3);
    EXPECT_EQ(alphaOf(out[0]), 0);            // first output rows: alpha 0
    EXPECT_EQ(out[2 * 9 + 4], kGrey90);      // row 2, an inner column
    std::free(out);
  }
}

TEST_F(MagnifierTest, OneByOnePictureGivesTwoPixelsWithAlphaZero) {
  load(patterns::patternsText());
  Picture pic(1, 1, kWhite);
  Output out;
  ASSERT_TRUE(run(pic, true, out));
  ASSERT_EQ(out.w, 1);
  ASSERT_EQ(out.h, 2);
  EXPECT_EQ(alphaOf(out.at(0, 0)), 0);
  EXPECT_EQ(alphaOf(out.at(0, 1)), 0);
}

TEST_F(MagnifierTest, RowsOverlapByOnePixelAndTheLastOneFallsInTheSlack) {
  load(patterns::patternsText());
  constexpr uint32_t kA = 0xFF0000AAu, kB = 0xFF00BB00u, kC = 0xFFCC0000u;
  Picture pic(3, 4);
  for (int y = 0; y < 4; ++y) {
    pic.at(0, y) = kA;
    pic.at(1, y) = kB;
    pic.at(2, y) = kC;
  }
  // Each output row is 5 wide; the sixth computed pixel (right half of C) is
  // overwritten by the next row's first one.
  std::vector<uint32_t> block(5 * 8 + 1 + 4, 0xDEADBEEFu);
  ASSERT_TRUE(magnifyInto(gMagnifier, true, 3, 4, pic.px.data(), block.data(), 5 * 8 + 1));
  for (int row = 2; row < 6; ++row) {
    EXPECT_EQ(block[size_t(row * 5)], kA) << row;
    EXPECT_EQ(block[size_t(row * 5 + 4)], kC) << row;
  }
  EXPECT_NE(block[40], 0xDEADBEEFu);  // the slack pixel is written
  EXPECT_EQ(block[41], 0xDEADBEEFu);  // nothing after it
}

// ------------------------------------------------------- passes and averages

TEST_F(MagnifierTest, AveragesOfNineCells) {
  // Pattern 100 paints every cell of the block; pattern 99 repaints two of
  // the six rows of the block of its own pixel in another colour.
  PatternText p;
  rowsOfOwnBlock(p, 100, 21, 6);
  p.centreOnly(100);
  load(p.text());
  Picture pic(9, 9, kGrey90);
  Output out;
  ASSERT_TRUE(run(pic, true, out));
  for (int y = 2; y < out.h; ++y) {
    for (int x = 2; x < out.w - 2; ++x) {
      ASSERT_EQ(out.at(x, y), kGrey90) << x << "," << y;
    }
  }
  // Only four of the six rows: the upper output row of each pixel gets three
  // of three rows, the lower one one of three.
  rowsOfOwnBlock(p, 100, 21, 4);
  load(p.text());
  ASSERT_TRUE(run(pic, true, out));
  EXPECT_EQ(out.at(8, 8), kGrey90);
  EXPECT_EQ(out.at(8, 9), 0x551E1E1Eu);  // a third: (30, 30, 30), alpha 85
  // Two rows painted by the other set: two thirds, alpha 170.
  rowsOfOwnBlock(p, 100, 22, 2);
  load(p.text());
  ASSERT_TRUE(run(pic, true, out));
  EXPECT_EQ(out.at(8, 8), 0xAA3C3C3Cu);
}

TEST_F(MagnifierTest, OnlyPattern100WorksWithinThreePixelsOfTheBorder) {
  // Pattern 5 paints the pixel's own block; pattern 100 does nothing.
  PatternText p;
  rowsOfOwnBlock(p, 5, 21, 6);
  p.centreOnly(5);
  load(p.text());
  Picture pic(10, 10, kGrey90);
  Output out;
  ASSERT_TRUE(run(pic, true, out));
  for (int y = 2; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      const bool inner = x >= 6 && x <= 13 && y >= 6 && y <= 13;
      ASSERT_EQ(out.at(x, y), inner ? kGrey90 : 0u) << x << "," << y << "\n" << out.alphaArt();
    }
  }
}

TEST_F(MagnifierTest, Pattern100MaskCellsOffThePictureNeverMatch) {
  PatternText p;
  rowsOfOwnBlock(p, 100, 21, 6);
  p.centreOnly(100);
  p.mask[100][3][2] = 1;  // the left neighbour must match
  load(p.text());
  Picture pic(4, 3, kGrey90);
  Output out;
  ASSERT_TRUE(run(pic, true, out));
  // Column 0 has no left neighbour: its block stays empty.
  EXPECT_EQ(out.at(0, 2), 0u);
  EXPECT_EQ(out.at(1, 2), 0u);
  EXPECT_EQ(out.at(2, 2), kGrey90);
}

TEST_F(MagnifierTest, WhichPatternsEachModeRuns) {
  // One pattern at a time, centre-only mask, painting the block of the pixel
  // to the right of the centre in the centre's colour. Picture 7 x 7: only
  // the centre pixel has its whole window inside.
  struct Case {
    int pattern;
    bool exact;
    bool runs;
  };
  const Case cases[] = {
      {27, true, true}, {28, true, false}, {0, true, true},  {99, true, true},  {98, true, false},
      {7, false, true}, {8, false, false}, {0, false, true}, {99, false, true}, {50, false, false},
  };
  constexpr uint32_t kCentre = 0xFF102030u;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << (c.exact ? " exact" : " tolerant"));
    PatternText p;
    rowsOfOwnBlock(p, 100, 21, 6);
    p.centreOnly(100);
    p.setPoints(c.pattern, {26, 21, 26, 27, 33, 21, 33, 27});
    p.centreOnly(c.pattern);
    load(p.text());
    Picture pic(7, 7, kGrey90);
    pic.at(3, 3) = kCentre;
    Output out;
    ASSERT_TRUE(run(pic, c.exact, out));
    // Later sweeps paint over pattern 100's block of the right neighbour.
    EXPECT_EQ(out.at(8, 6), c.runs ? kCentre : kGrey90);
  }
}

TEST_F(MagnifierTest, TolerantMatching) {
  // Pattern 0 needs the right neighbour to match and paints the centre's
  // colour over the block below-right.
  struct Case {
    uint32_t centre, right;
    bool matches;
  };
  const Case cases[] = {
      {0xFF646464u, 0xFF646464u, true},   // equal
      {0xFF646464u, 0xFF8C3C64u, true},   // each colour byte within 40
      {0xFF646464u, 0xFF8D6464u, false},  // red 41 apart
      {0xFF646464u, 0xF5646464u, true},   // alpha 10 apart
      {0xFF646464u, 0xF4646464u, false},  // alpha 11 apart
      {0xFF000000u, 0xFF000000u, false},  // pure black never matches
      {0x00000001u, 0x00000001u, true},   // any colour byte set will do
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.centre << " / " << c.right);
    PatternText p;
    p.setPoints(0, {26, 27, 26, 33, 33, 27, 33, 33});
    p.centreOnly(0);
    p.mask[0][3][4] = 1;
    load(p.text());
    Picture pic(7, 7, 0xFF0A0A0Au);
    pic.at(3, 3) = c.centre;
    pic.at(4, 3) = c.right;
    Output out;
    ASSERT_TRUE(run(pic, false, out));
    EXPECT_EQ(out.at(9, 9), c.matches ? c.centre : 0u);
  }
}

TEST_F(MagnifierTest, TolerantModeLeavesBlackEmpty) {
  load(patterns::patternsText());
  Picture pic(12, 12, 0xFF000000u);
  for (int i = 4; i < 8; ++i) pic.at(i, i) = kWhite;
  Output out;
  ASSERT_TRUE(run(pic, false, out));
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      const uint32_t v = out.at(x, y);
      // Only white (at any coverage) or nothing: black never paints.
      const int b = int(v & 0xFF);
      EXPECT_TRUE(v == 0 || (b == int((v >> 8) & 0xFF) && b > 0)) << x << "," << y;
    }
  }
}

// ------------------------------------------------ the data set's patterns

class DataSetPatterns : public MagnifierTest {
 protected:
  void SetUp() override {
    // The generator's own pattern builder, written into this test's folder.
    // One file per test: the test cases may run side by side in this folder.
    const std::string path =
        std::string("hrm_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".000";
    const std::string text = patterns::patternsText();
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(loadB(gMagnifier, path.c_str()), 5757);
  }
};

TEST_F(DataSetPatterns, FlatAreasComeOutExactly) {
  for (bool exact : {true, false}) {
    Picture pic(12, 12, kGrey90);
    Output out;
    ASSERT_TRUE(run(pic, exact, out));
    for (int y = 2; y < out.h - 2; ++y)
      for (int x = 2; x < out.w - 2; ++x) ASSERT_EQ(out.at(x, y), kGrey90) << x << "," << y;
  }
}

// A diagonal edge: the staircase is rounded off into an even ramp, nothing
// leaks far from the edge, and every output row stays one run of falling
// alpha from the filled side.
TEST_F(DataSetPatterns, DiagonalEdgeComesOutSmooth) {
  for (bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "exact" : "tolerant");
    Picture pic(20, 20, 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x <= y && x < 20; ++x) pic.at(x, y) = kWhite;
    Output out;
    ASSERT_TRUE(run(pic, exact, out));
    int partial = 0;
    for (int y = 8; y < 32; ++y) {
      int last = 256;
      for (int x = 4; x < 34; ++x) {
        const int a = alphaOf(out.at(x, y));
        ASSERT_LE(a, last) << x << "," << y << "\n" << out.alphaArt();
        last = a;
        if (a > 0 && a < 255) ++partial;
        // Far from the edge nothing changes.
        if (x < y - 3) {
          ASSERT_EQ(a, 255) << x << "," << y;
        }
        if (x > y + 3) {
          ASSERT_EQ(a, 0) << x << "," << y;
        }
      }
    }
    // Every one of the twelve stairs in view is softened.
    EXPECT_GE(partial, 12) << out.alphaArt();
  }
}

// One-pixel lines, diagonal both ways and straight: every pixel of the line
// keeps a solid core at twice the size, consecutive pixels stay joined, and
// the diagonal ones gain soft pixels along their sides.
TEST_F(DataSetPatterns, ThinLinesStayWholeAndGetSmooth) {
  struct Line {
    const char* name;
    int dx, dy;
  };
  const Line lines[] = {{"down-right", 1, 1}, {"down-left", -1, 1}, {"across", 1, 0}, {"down", 0, 1}};
  for (bool exact : {true, false}) {
    for (const Line& line : lines) {
      SCOPED_TRACE(testing::Message() << line.name << (exact ? " exact" : " tolerant"));
      Picture pic(20, 20, 0);
      int x0 = line.dx < 0 ? 16 : 3, y0 = 3;
      if (line.dy == 0) y0 = 10;
      if (line.dx == 0) x0 = 10;
      std::vector<std::pair<int, int>> points;
      for (int i = 0; i < 14; ++i) {
        points.push_back({x0 + i * line.dx, y0 + i * line.dy});
        pic.at(points.back().first, points.back().second) = kWhite;
      }
      Output out;
      ASSERT_TRUE(run(pic, exact, out));
      int soft = 0;
      for (size_t i = 1; i + 1 < points.size(); ++i) {
        const int px = points[i].first, py = points[i].second;
        // The pixel's four output pixels: a solid core and two thirds of
        // the pixel are still there.
        int sum = 0, core = 0;
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k) {
            const int a = alphaOf(out.at(2 * px + k, 2 * py + j));
            sum += a;
            core = std::max(core, a);
          }
        EXPECT_GE(sum, 680) << px << "," << py << "\n" << out.alphaArt();
        EXPECT_GE(core, 128) << px << "," << py << "\n" << out.alphaArt();
        // Joined to the next pixel: the output pixels where they meet.
        // The 2 x 2 output pixels where this pixel meets the next one.
        const int bx = 2 * px + line.dx, by = 2 * py + line.dy;
        int meet = 0;
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k) meet += alphaOf(out.at(bx + k, by + j));
        EXPECT_GE(meet, 255) << px << "," << py << "\n" << out.alphaArt();
      }
      for (int y = 2; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
          const int a = alphaOf(out.at(x, y));
          if (a > 0 && a < 255) ++soft;
        }
      if (line.dx != 0 && line.dy != 0) {
        EXPECT_GE(soft, 12) << out.alphaArt();
      }
    }
  }
}

}  // namespace
