/*
 * Text drawing with bitmap fonts. glyphOf turns a byte into a frame number through one of four
 * maps, and drawText draws one line by stepping a fixed advance per byte. drawTextBox wraps words
 * to the box width and copies each line into one static buffer, which is shared by all calls,
 * before handing it to drawText. The advance it uses is a fraction of the font's glyph height that
 * depends on the map. drawRollingNumber draws a counter from the model pictures with the bank's
 * blend state set for the pass.
 */
#include "pictures/text.h"

#include <cstring>

#include "pictures/draw.h"

namespace {

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Only called after isLetter, so upper and lower case share the indices 0 ... 25.
int letterIndex(unsigned char c) { return c >= 'a' ? c - 'a' : c - 'A'; }

// Bytes outside every range and case here all get glyph 16.
int glyphMap1(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 128 && c <= 159) return c - 104;
  if (c >= 160 && c <= 175) return c - 136;
  if (c >= 224 && c <= 239) return c - 184;
  switch (c) {
    case 240: case 241: return 56;
    case '*': return 13;
    case '+': return 18;
    case ',': case '#': return 19;
    case '-': return 17;
    case '.': return 10;
    case ':': return 15;
    case '?': return 11;
    case '\\': return 14;
    case '_': return 12;
    default: return 16;
  }
}

int glyphMap2(unsigned char c) {
  // Letters take 0 ... 25, so digits come right after them: '0' is 48 - 22 = 26 and '9' is 35.
  if (c >= '0' && c <= '9') return c - 22;
  if (isLetter(c)) return letterIndex(c);
  if (c == '$') return 37;
  if (c == '.') return 36;
  return 38;
}

int glyphMap3(unsigned char c) {
  if (c >= '0' && c <= '9') return c - 22;
  if (isLetter(c)) return letterIndex(c);
  switch (c) {
    case '.': return 36;
    case '?': return 37;
    case '_': return 38;
    case '*': return 39;
    case '\\': return 40;
    case ':': return 41;
    case '-': return 43;
    case '>': return 44;
    case ',': case '#': return 45;
    default: return 42;
  }
}

int advanceFor(int glyphSize, int charMap) {
  switch (charMap) {
    // A glyph size of 32 under map 1 gives (32 * 230) >> 8 = 28 pixels per character.
    case 1: return (glyphSize * 230) >> 8;
    case 2: return (glyphSize * 195) >> 8;
    case 3: return (glyphSize * 220) >> 8;
    default: return glyphSize;
  }
}

}  // namespace

int glyphOf(unsigned char c, int charMap) {
  switch (charMap) {
    // Map 0 numbers the frames from the space character, so a space is frame 0.
    case 0: return c - 32;
    case 1: return glyphMap1(c);
    case 2: return glyphMap2(c);
    case 3: return glyphMap3(c);
    default: return 0;
  }
}

void drawText(PictureBank& bank, const char* text, int x, int y, int fontSlot, int picture,
              int advance, int charMap) {
  if (text == nullptr || fontSlot < 0 || fontSlot >= kSlotCount) return;
  int64_t offset = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    const int64_t gx = int64_t(x) + offset;
    // Map 0 gives bytes below the space negative numbers: no glyph, not the
    // whole font strip that a negative frame would draw.
    const int glyph = glyphOf(*p, charMap);
    // offset adds up in 64 bits, so x positions that would not fit an int are skipped rather than
    // wrapped.
    if (glyph >= 0 && gx >= INT32_MIN && gx <= INT32_MAX)
      drawScaled(bank, fontSlot, int(gx), y, glyph, picture);
    // A line feed or carriage return is still drawn as its glyph; it only keeps the next character
    // at the same position.
    if (*p != 10 && *p != 13) offset += advance;
  }
}

void drawTextBox(PictureBank& bank, const char* text, int x1, int y1, int x2, int y2,
                 int fontSlot, int picture, int charMap) {
  if (text == nullptr || fontSlot < 0 || fontSlot >= kSlotCount) return;
  const PictureSlot& font = bank.slots[fontSlot];
  // Picture 1 sizes the text by the slot's height; every other picture value uses hiresHeight.
  const int glyph = picture == 1 ? font.height : font.hiresHeight;
  const int64_t a = advanceFor(glyph, charMap);
  const int64_t wrapWidth = int64_t(x2) - x1;
  const int64_t boxHeight = int64_t(y2) - y1;
  const size_t textLen = std::strlen(text);

  static char line[kTextLineLimit + 1];
  size_t start = 0;
  int64_t lineY = 0;
  for (;;) {
    // Gather whole words while the line, word included, stays narrower than
    // the box; a carriage return ends the line early.
    size_t len = 0;
    for (;;) {
      const size_t wordStart = start + len;
      size_t wordEnd = wordStart;
      bool terminated = false;
      while (wordEnd < textLen) {
        const char c = text[wordEnd++];
        if (c == ' ' || c == '\r') {
          terminated = true;
          break;
        }
      }
      const size_t wordLen = wordEnd - wordStart;
      // The word length includes its ending space. With a = 10 and a box 100 wide, nine characters
      // (90) fit, but ten (100) end the line.
      if (int64_t(len + wordLen) * a >= wrapWidth) break;
      len += wordLen;
      // The line also ends after the text's last word, which has no ending space, or after a word
      // ending in a carriage return.
      if (!terminated || text[wordEnd - 1] == '\r') break;
    }
    if (len == 0) return;  // a word wider than the box ends the text

    // The line buffer keeps its last position for characters beyond it.
    size_t stored = 0;
    for (size_t i = 0; i < len; ++i) {
      const size_t at = stored < kTextLineLimit ? stored++ : kTextLineLimit - 1;
      line[at] = text[start + i];
    }
    line[stored] = 0;
    const int64_t tx = int64_t(x1) + 20;
    const int64_t ty = int64_t(y1) + 20 + lineY;
    if (tx <= INT32_MAX && ty >= INT32_MIN && ty <= INT32_MAX)
      drawText(bank, line, int(tx), int(ty), fontSlot, picture, int(a), charMap);
    start += len;
    // Lines are spaced by the advance plus 5 pixels, measured from the top of the box plus 20.
    lineY += a + 5;
    // The text stops once the next line's offset reaches the box height, even when words remain.
    if (lineY >= boxHeight || start >= textLen) return;
  }
}

void drawRollingNumber(PictureBank& bank, int value, int x, int y) {
  if (value < 0) value = 0;
  if (value > 99999) value = 99999;
  setBlend(bank, -2);
  int power = 1;  // 10^(k - 2)
  // With value 12345, wheel k = 2 has d = 4 and e = 5, so it draws picture 850 + 20 + 2 = 872 at x
  // + 116. Wheel k = 6 has d = 0 and e = 1 and draws picture 850 at x.
  for (int k = 2; k <= 6; ++k) {
    const int d = (value / (power * 10)) % 10;
    const int e = (value / power) % 10;
    draw(bank, 850 + 5 * d + (5 * e) / 10, x + 174 - 29 * k, y);
    power *= 10;
  }
  resetBlend(bank);
}
