// The three fonts (numbered palette pictures of 11 x 11 glyphs, one glyph per
// frame) and the grey palette they take their colours from. Glyphs are light
// on black: the loader greys them and turns brightness into opacity.
#include <cstdio>
#include <map>

#include "gen_common.h"
#include "gen_own.h"

namespace {

// Each row string is read at columns 0..4 only, with '#' lit and anything else dark, so every row
// needs at least five characters. Keys are UTF-8 byte strings, so a Latin and a Cyrillic letter
// that look alike are still separate entries.
struct Shape {
  const char* key;
  const char* rows[7];
};

// clang-format off
const Shape kShapes[] = {
  {"0", {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
  {"1", {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
  {"2", {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
  {"3", {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
  {"4", {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
  {"5", {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
  {"6", {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
  {"7", {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
  {"8", {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
  {"9", {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
  {"A", {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
  {"B", {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
  {"C", {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
  {"D", {"###  ", "#  # ", "#   #", "#   #", "#   #", "#  # ", "###  "}},
  {"E", {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
  {"F", {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
  {"G", {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
  {"H", {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
  {"I", {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
  {"J", {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
  {"K", {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
  {"L", {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
  {"M", {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
  {"N", {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
  {"O", {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
  {"P", {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
  {"Q", {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
  {"R", {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
  {"S", {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
  {"T", {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
  {"U", {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
  {"V", {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
  {"W", {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
  {"X", {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
  {"Y", {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
  {"Z", {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
  {".", {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
  {"?", {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
  {"_", {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
  {"*", {"     ", "  #  ", "# # #", " ### ", "# # #", "  #  ", "     "}},
  {"\\", {"     ", "#    ", " #   ", "  #  ", "   # ", "    #", "     "}},
  {":", {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
  {"-", {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
  {"+", {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
  {">", {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
  {",", {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
  {"#", {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
  {"$", {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
  {" ", {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
  {"А", {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
  {"Б", {"#####", "#    ", "#    ", "#### ", "#   #", "#   #", "#### "}},
  {"В", {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
  {"Г", {"#####", "#    ", "#    ", "#    ", "#    ", "#    ", "#    "}},
  {"Д", {" ####", " #  #", " #  #", " #  #", " #  #", "#####", "#   #"}},
  {"Е", {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
  {"Ж", {"# # #", "# # #", " ### ", "  #  ", " ### ", "# # #", "# # #"}},
  {"З", {" ### ", "#   #", "    #", "  ## ", "    #", "#   #", " ### "}},
  {"И", {"#   #", "#   #", "#  ##", "# # #", "##  #", "#   #", "#   #"}},
  {"Й", {" # # ", "  #  ", "#   #", "#  ##", "# # #", "##  #", "#   #"}},
  {"К", {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
  {"Л", {"  ###", " #  #", " #  #", " #  #", " #  #", " #  #", "#   #"}},
  {"М", {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
  {"Н", {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
  {"О", {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
  {"П", {"#####", "#   #", "#   #", "#   #", "#   #", "#   #", "#   #"}},
  {"Р", {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
  {"С", {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
  {"Т", {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
  {"У", {"#   #", "#   #", "#   #", " ####", "    #", "#   #", " ### "}},
  {"Ф", {"  #  ", " ### ", "# # #", "# # #", "# # #", " ### ", "  #  "}},
  {"Х", {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
  {"Ц", {"#  # ", "#  # ", "#  # ", "#  # ", "#  # ", "#####", "    #"}},
  {"Ч", {"#   #", "#   #", "#   #", " ####", "    #", "    #", "    #"}},
  {"Ш", {"# # #", "# # #", "# # #", "# # #", "# # #", "# # #", "#####"}},
  {"Щ", {"# # #", "# # #", "# # #", "# # #", "# # #", "#####", "    #"}},
  {"Ъ", {"##   ", " #   ", " #   ", " ### ", " #  #", " #  #", " ### "}},
  {"Ы", {"#   #", "#   #", "#   #", "##  #", "# # #", "# # #", "##  #"}},
  {"Ь", {"#    ", "#    ", "#    ", "#### ", "#   #", "#   #", "#### "}},
  {"Э", {" ### ", "#   #", "    #", "  ###", "    #", "#   #", " ### "}},
  {"Ю", {"#  # ", "# # #", "# # #", "### #", "# # #", "# # #", "#  # "}},
  {"Я", {" ####", "#   #", "#   #", " ####", "  # #", " #  #", "#   #"}},
  {"Ё", {" # # ", "#####", "#    ", "#### ", "#    ", "#    ", "#####"}},
};
// clang-format on

// Splits a UTF-8 text into its characters.
std::vector<std::string> utf8Chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte sets the length: below 0x80 is one byte, 110xxxxx two, 1110xxxx three, and
    // anything else four, including a stray continuation byte. For example, 0xD0 & 0xE0 == 0xC0,
    // so it takes two bytes.
    size_t len = c < 0x80 ? 1 : ((c & 0xE0) == 0xC0 ? 2 : ((c & 0xF0) == 0xE0 ? 3 : 4));
    // A sequence cut short by the end of the text is kept as a shorter piece, so substr never runs
    // past the end and i always moves forward.
    if (i + len > s.size()) len = s.size() - i;
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

constexpr int kSide = 11;  // glyph frames are 11 x 11: advance 9, line step 14

// Renders glyph rows into frame f of a strip: bright core, faint halo.
void renderGlyph(std::vector<uint8_t>& strip, int frames, int f, const char* const* rows) {
  // With no shape the frame is left as the caller's zeros, which is black.
  if (!rows) return;
  int width = kSide * frames;
  uint8_t cell[kSide][kSide] = {};
  // The offset centres the 5 x 7 shape in the 11 x 11 frame: 3 + 5 + 3 = 11 across and 2 + 7 + 2 =
  // 11 down.
  const int ox = 3, oy = 2;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c)
      if (rows[r][c] == '#') {
        // In the halo pass each lit cell lights its 3 x 3 neighbourhood, 64 on the straight
        // neighbours and 36 on the diagonals. Taking the maximum lets overlapping halos from
        // nearby cells keep the brighter value instead of adding up.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int x = ox + c + dx, y = oy + r + dy;
            if (x < 0 || y < 0 || x >= kSide || y >= kSide) continue;
            uint8_t v = (dx == 0 || dy == 0) ? 64 : 36;
            if (cell[y][x] < v) cell[y][x] = v;
          }
      }
  // The cores are set to 255 only after every halo is drawn, so each lit cell ends at full
  // brightness whatever its neighbours wrote.
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c)
      if (rows[r][c] == '#') cell[oy + r][ox + c] = 255;
  // The strip is one picture kSide * frames wide, and frame f fills columns f*11..f*11+10. For
  // example, with 57 frames the width is 627, so pixel (2, 1) of frame 3 lands at 1*627 + 33 + 2 =
  // 662.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) strip[static_cast<size_t>(y) * width + f * kSide + x] = cell[y][x];
}

// A font has one frame per key, in key order, so the frame index is the glyph number the character
// map uses.
bool writeFont(const std::string& path, const std::vector<std::string>& keys) {
  int frames = static_cast<int>(keys.size());
  std::vector<uint8_t> strip(static_cast<size_t>(kSide) * kSide * frames, 0);
  for (int f = 0; f < frames; ++f) {
    // An empty key leaves its frame black without a lookup.
    if (keys[f].empty()) continue;
    const char* const* rows = FindGlyph(keys[f]);
    // One missing shape fails the whole font before anything is written.
    if (!rows) {
      std::fprintf(stderr, "datagen: no letter shape for glyph %d of %s\n", f, path.c_str());
      return false;
    }
    renderGlyph(strip, frames, f, rows);
  }
  // The brightness values 0..255 go out unchanged as indices into the grey palette.
  return gen::writeNumbered(path, strip, frames, kSide);
}

}  // namespace

// The index is filled from kShapes on the first call. If a key appears twice, the later table
// entry wins. An unknown key gives nullptr.
const char* const* FindGlyph(const std::string& key) {
  static std::map<std::string, const char* const*> index;
  if (index.empty())
    for (const Shape& s : kShapes) index[s.key] = s.rows;
  auto it = index.find(key);
  return it == index.end() ? nullptr : it->second;
}

int BigTextWidth(const std::string& utf8, const GlyphStyle& st) {
  // The width is counted in characters, not bytes, and unknown characters count too, matching how
  // DrawBigText advances. Each character is 5 cells plus spacing, with the trailing spacing
  // removed, all times scale. For example, 3 characters with spacing 1 and scale 4 give (3*6 -
  // 1)*4 = 68.
  int n = static_cast<int>(utf8Chars(utf8).size());
  return n == 0 ? 0 : (n * (5 + st.spacing) - st.spacing) * st.scale;
}

// Each lit cell becomes a glowDot at the centre of its scale x scale block, with radius scale*3/4
// + 1. With scale 4 that is an offset of 2 and a radius of 4. (x, y) is the top-left of the first
// character.
void DrawBigText(gen::Img& im, const std::string& utf8, int x, int y, const GlyphStyle& st) {
  int cx = x;
  for (const std::string& ch : utf8Chars(utf8)) {
    const char* const* rows = FindGlyph(ch);
    if (rows)
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
          if (rows[r][c] == '#')
            gen::glowDot(im, cx + c * st.scale + st.scale / 2, y + r * st.scale + st.scale / 2,
                         st.scale * 3 / 4 + 1, st.color);
    // The pen moves on even when a character has no shape, so an unknown character leaves a gap as
    // wide as a glyph.
    cx += (5 + st.spacing) * st.scale;
  }
}

// The palette is written first. The && chain stops at the first failed write and returns false, so
// later fonts are not written.
bool WriteFonts(const std::string& outDir) {
  // Glyph order of character map 1: digits, punctuation, the blank that the
  // map's default (and so the space) draws, then the Cyrillic letters.
  std::vector<std::string> map1(57);
  // Frames 0..9 hold the digits.
  for (int d = 0; d < 10; ++d) map1[d] = std::string(1, static_cast<char>('0' + d));
  map1[10] = ".";
  map1[11] = "?";
  map1[12] = "_";
  map1[13] = "*";
  map1[14] = "\\";
  map1[15] = ":";
  map1[16] = " ";
  map1[17] = "-";
  map1[18] = "+";
  map1[19] = ",";
  // Frames 20..23 are blank too, as is frame 16.
  for (int g = 20; g < 24; ++g) map1[g] = " ";
  const char* cyr[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
                       "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};
  // The 32 letters fill frames 24..55 in this order. Ё comes after them at 56, which fills all 57
  // frames.
  for (int i = 0; i < 32; ++i) map1[24 + i] = cyr[i];
  map1[56] = "Ё";

  std::vector<std::string> latin(26);
  // The Latin letters A..Z take frames 0..25 in both map 2 and map 3.
  for (int i = 0; i < 26; ++i) latin[i] = std::string(1, static_cast<char>('A' + i));
  // Map 2: letters, digits, ".", "$" and the blank default.
  std::vector<std::string> map2 = latin;
  for (int d = 0; d < 10; ++d) map2.push_back(std::string(1, static_cast<char>('0' + d)));
  // In map 2 the digits take frames 26..35, then ".", "$" and the blank take 36..38, for 39
  // frames.
  for (const char* k : {".", "$", " "}) map2.push_back(k);
  // Map 3: letters, digits, punctuation; glyph 42 is the blank default.
  std::vector<std::string> map3 = latin;
  for (int d = 0; d < 10; ++d) map3.push_back(std::string(1, static_cast<char>('0' + d)));
  // The digits take frames 26..35 and this punctuation takes 36..45, which puts the blank at 46 -
  // 36 + ... exactly frame 42, for 46 frames in all.
  for (const char* k : {".", "?", "_", "*", "\\", ":", " ", "-", ">", ","}) map3.push_back(k);

  // All four files go under data/ in outDir. The fonts need the palette written here, because
  // their pixels are indices into it.
  return gen::writePalette(gen::join(outDir, "data/pal_c.000")) &&
         writeFont(gen::join(outDir, "data/txtrs_c.900"), map1) &&
         writeFont(gen::join(outDir, "data/txtrs_c.905"), map2) &&
         writeFont(gen::join(outDir, "data/txtrs_c.906"), map3);
}
