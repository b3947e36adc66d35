// Text drawing: the character maps, single lines, the word-wrapped box and
// the rolling counter. The test font paints glyph i as a solid square whose
// colour names i, so the frame shows which glyph went where.
#include <gtest/gtest.h>

#include <string>

#include "display/frame_buffer.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/text.h"

namespace {

constexpr int kFont = 101;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateFrameBuffer();
    initPictureBank(gBank);
    clearScreen(0);
  }
  void TearDown() override { initPictureBank(gBank); }

  // A font of `glyphs` square glyphs of side g; glyph 0 is transparent.
  static void makeFont(int glyphs, int g, int slot = kFont) {
    createBlank(gBank, slot, glyphs * g, g);
    for (int i = 1; i < glyphs; ++i)
      for (int y = 0; y < g; ++y)
        for (int x = 0; x < g; ++x) setPixel(gBank, slot, i * g + x, y, 0xFF000000u | uint32_t(i));
  }
  // The glyph whose top-left corner is at (x, y), or -1 for none.
  static int glyphAt(int x, int y) {
    const uint32_t p = gFrameBuffer[y * kFrameWidth + x];
    return p == 0 ? -1 : int(p & 0xFFFF);
  }
};

TEST(CharacterMaps, BytesMapToGlyphs) {
  struct Case { unsigned char c; int map, glyph; };
  const Case cases[] = {
      {' ', 0, 0},    {'A', 0, 33},   {'~', 0, 94},
      {'0', 1, 0},    {'9', 1, 9},    {128, 1, 24},  {159, 1, 55}, {160, 1, 24}, {175, 1, 39},
      {224, 1, 40},   {239, 1, 55},   {240, 1, 56},  {241, 1, 56}, {'*', 1, 13}, {'+', 1, 18},
      {',', 1, 19},   {'#', 1, 19},   {'-', 1, 17},  {'.', 1, 10}, {':', 1, 15}, {'?', 1, 11},
      {'\\', 1, 14},  {'_', 1, 12},   {'a', 1, 16},  {176, 1, 16}, {242, 1, 16},
      {'A', 2, 0},    {'a', 2, 0},    {'z', 2, 25},  {'Z', 2, 25}, {'0', 2, 26}, {'9', 2, 35},
      {'$', 2, 37},   {'.', 2, 36},   {'!', 2, 38},
      {'a', 3, 0},    {'Q', 3, 16},   {'9', 3, 35},  {'.', 3, 36}, {'?', 3, 37}, {'_', 3, 38},
      {'*', 3, 39},   {'\\', 3, 40},  {':', 3, 41},  {'-', 3, 43}, {'>', 3, 44}, {',', 3, 45},
      {'#', 3, 45},   {'!', 3, 42},
      {'a', 4, 0},    {'a', -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(glyphOf(c.c, c.map), c.glyph) << int(c.c) << " map " << c.map;
}

TEST_F(TextTest, DrawTextAdvancesExceptAtLineEnds) {
  makeFont(40, 8);
  drawText(gBank, "bc", 100, 50, kFont, 1, 10, 2);
  EXPECT_EQ(glyphAt(100, 50), 1);
  EXPECT_EQ(glyphAt(110, 50), 2);

  // The carriage return is drawn with its glyph (38 in map 2) but does not
  // advance: b at 100, CR at 110, c over it at 110.
  clearScreen(0);
  drawText(gBank, "b\rc", 100, 50, kFont, 1, 10, 2);
  EXPECT_EQ(glyphAt(100, 50), 1);
  EXPECT_EQ(glyphAt(110, 50), 2);
  EXPECT_EQ(glyphAt(120, 50), -1);
  clearScreen(0);
  drawText(gBank, "b\n", 100, 50, kFont, 1, 10, 2);
  EXPECT_EQ(glyphAt(110, 50), 38);
  EXPECT_EQ(glyphAt(118, 50), -1);

  // A glyph beyond the font draws nothing but still advances.
  clearScreen(0);
  makeFont(70, 8, kFont + 1);
  drawText(gBank, "bzb", 100, 50, kFont + 1, 1, 10, 0);  // map 0: z is glyph 90
  EXPECT_EQ(glyphAt(100, 50), 'b' - 32);
  EXPECT_EQ(glyphAt(110, 50), -1);
  EXPECT_EQ(glyphAt(120, 50), 'b' - 32);

  // Map 0 has no glyph below the space: a line feed draws nothing (a
  // negative frame number would otherwise draw the whole strip).
  clearScreen(0);
  drawText(gBank, "\nb", 100, 50, kFont + 1, 1, 10, 0);
  EXPECT_EQ(glyphAt(100, 50), 'b' - 32);
  EXPECT_EQ(glyphAt(108, 50), -1);

  // Nothing for a font slot out of range or no text.
  clearScreen(0);
  drawText(gBank, "bc", 100, 50, -1, 1, 10, 2);
  drawText(gBank, "bc", 100, 50, kSlotCount, 1, 10, 2);
  drawText(gBank, nullptr, 100, 50, kFont, 1, 10, 2);
  EXPECT_EQ(glyphAt(100, 50), -1);
}

TEST_F(TextTest, TextBoxWrapsWholeWords) {
  makeFont(96, 10);  // map 0 advance: 10
  struct Case {
    const char* name;
    const char* text;
    int width, height;
    const char* lines[3];
  };
  const Case cases[] = {
      {"three words in two lines", "abcd efgh ijkl", 100, 100, {"abcd", "efgh ijkl", ""}},
      {"first word too wide", "abcdefghijk lm", 100, 100, {"", "", ""}},
      {"word too wide later", "ab abcdefghijklm cd", 100, 100, {"ab", "", ""}},
      {"one line fits the height", "ab cd ef", 40, 15, {"ab", "", ""}},
      {"carriage return breaks", "ab\rcd ef", 1000, 100, {"ab", "cd ef", ""}},
      {"a full line", "abc def ghi", 1000, 100, {"abc def ghi", "", ""}},
      {"trailing space", "abc ", 1000, 100, {"abc", "", ""}},
      {"three lines", "ab cd ef", 40, 100, {"ab", "cd", "ef"}},
  };
  for (const Case& c : cases) {
    clearScreen(0);
    drawTextBox(gBank, c.text, 0, 0, c.width, c.height, kFont, 1, 0);
    for (int line = 0; line < 3; ++line) {
      // Lines start 20 in; the line step is advance + 5. The space glyph is
      // transparent and reads as a gap.
      std::string want = c.lines[line];
      std::string seen;
      for (int x = 20; x < 20 + 10 * int(want.size()); x += 10) {
        int g = glyphAt(x, 20 + 15 * line);
        seen += g < 0 ? ' ' : char(g + 32);
      }
      EXPECT_EQ(seen, want) << c.name << ", line " << line;
      EXPECT_EQ(glyphAt(20 + 10 * int(want.size()), 20 + 15 * line), -1) << c.name << ", line " << line;
    }
  }
}

TEST_F(TextTest, TextBoxLineKeepsItsLastPositionForOverlongLines) {
  makeFont(96, 1);  // one pixel per glyph, advance 1
  std::string text(6000, 'a');
  text.back() = 'b';
  // The line holds 5000 characters; the last of them is the text's last.
  drawTextBox(gBank, text.c_str(), -5000, 0, 2000, 100, kFont, 1, 0);
  EXPECT_EQ(glyphAt(-4980 + 4998, 20), 'a' - 32);
  EXPECT_EQ(glyphAt(-4980 + 4999, 20), 'b' - 32);
  EXPECT_EQ(glyphAt(-4980 + 5000, 20), -1);
}

TEST_F(TextTest, TextBoxAdvanceFollowsTheMapAndPicture) {
  // Map 1 advance: (g * 230) >> 8; with g = 20 that is 17, line step 22.
  makeFont(60, 20);
  drawTextBox(gBank, "12 34", 0, 0, 1000, 1000, kFont, 1, 1);
  EXPECT_EQ(glyphAt(20, 20), 1);
  EXPECT_EQ(glyphAt(20 + 17, 20), 2);
  EXPECT_EQ(glyphAt(20 + 51, 20), 3);
  // Drawing the twice-size picture takes the glyph size from it.
  PictureSlot& font = gBank.slots[kFont];
  font.hiresPixels = static_cast<uint32_t*>(std::calloc(size_t(font.hiresWidth) * font.hiresHeight + 4, 4));
  for (int y = 0; y < font.hiresHeight; ++y)
    for (int x = 0; x < font.hiresWidth; ++x) font.hiresPixels[y * font.hiresWidth + x] = 0xFF000000u | uint32_t(x / 40);
  clearScreen(0);
  drawTextBox(gBank, "12", 0, 0, 1000, 1000, kFont, 2, 1);  // advance (40 * 230) >> 8 = 35
  EXPECT_EQ(glyphAt(20, 20), 1);
  EXPECT_EQ(glyphAt(55, 20), 2);
}

TEST_F(TextTest, RollingNumberShowsTheWheels) {
  for (int slot = 850; slot < 900; ++slot) {
    createBlank(gBank, slot, 2, 2);
    for (int i = 0; i < 4; ++i) setPixel(gBank, slot, i % 2, i / 2, uint32_t(slot));  // alpha 0
  }
  struct Case { int value; int slots[5]; };  // wheels at x + 116, 87, 58, 29, 0
  const Case cases[] = {
      {1234, {850 + 15 + 2, 850 + 10 + 1, 850 + 5 + 1, 850, 850}},
      {0, {850, 850, 850, 850, 850}},
      {-50, {850, 850, 850, 850, 850}},
      {99999, {850 + 45 + 4, 850 + 45 + 4, 850 + 45 + 4, 850 + 45 + 4, 850 + 4}},
      {123456, {850 + 45 + 4, 850 + 45 + 4, 850 + 45 + 4, 850 + 45 + 4, 850 + 4}},
  };
  for (const Case& c : cases) {
    clearScreen(0);
    setBlend(gBank, 100);
    drawRollingNumber(gBank, c.value, 300, 200);
    EXPECT_EQ(gBank.alphaLimit, 255);  // reset afterwards
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(gFrameBuffer[200 * kFrameWidth + 300 + 116 - 29 * k], uint32_t(c.slots[k]))
          << c.value << " wheel " << k;
  }
}

}  // namespace
