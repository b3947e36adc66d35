#pragma once
// The generator's own writers (settings, texts, fonts, screens, tiles,
// backgrounds, world pictures, map) and the checks they share with the test.
#include <string>
#include <vector>

#include "gen_common.h"
#include "text_places.h"

// Where the editable sources live when --assets is not given: the assets/
// folder of the repository this generator was built from.
std::string DefaultAssetsDir();

bool WriteSettings(const std::string& outDir);                          // ini/main.ini
bool WriteTexts(const std::string& outDir, const std::string& assets);  // data/text1.txt, data/text2.txt
bool WriteFonts(const std::string& outDir);                             // data/txtrs_c.9xx, data/pal_c.000
bool WriteScreens(const std::string& outDir);                           // data/load2.kt1, data/gampic5.kt1
bool WriteTiles(const std::string& outDir);                             // data/files2d.txt and the tiles
bool WriteBackgrounds(const std::string& outDir);                       // back, sky800, cutmask
bool WriteWorldPictures(const std::string& outDir);                     // windows, portraits, book pieces
// data/level.txt; a map the editor saved is kept unless force is set.
bool WriteMap(const std::string& outDir, const std::string& assets, bool force);

// ---- the character maps of the text drawing
// Glyph number of byte c in character map 1, 2 or 3, or -1 when no rule of
// the map covers it (the byte would fall to the map's default glyph).
int GlyphOf(int map, unsigned char c);
// True when every byte of text draws a glyph of its own in the map (spaces
// and carriage returns aside) and the text holds no comma; otherwise false
// with the reason in why.
bool TextFitsMap(const std::string& text, int map, std::string& why);
// UTF-8 Russian text to code page 866; false on a character it cannot hold.
bool Utf8ToCp866(const std::string& in, std::string& out);

// One parsed text record of assets/texts/*.txt.
struct TextEntry {
  int number = 0;
  std::string text1;
  std::string text2 = " ";
};
// Parses a text source; false (with a message on stderr) on a malformed line.
bool ParseTextSource(const std::string& source, const std::string& name, std::vector<TextEntry>& out);

// The generator's 5 x 7 letter shapes, by character (a UTF-8 string of one
// letter): seven rows of five characters, '#' lit. nullptr for unknown keys.
const char* const* FindGlyph(const std::string& key);
// Draws a UTF-8 text with the letter shapes, each lit cell a soft dot of the
// given scale. Unknown characters leave a gap.
struct GlyphStyle {
  int scale = 1;
  unsigned color = 0xFFFFFFFF;
  int spacing = 1;  // columns between letters, in cells
};
void DrawBigText(gen::Img& img, const std::string& utf8, int x, int y, const GlyphStyle& style);
int BigTextWidth(const std::string& utf8, const GlyphStyle& style);

// The tile table: how many tiles the list names, and two properties the map
// checks lean on.
int TileCount();
bool TileIsSolid(int tile);
int TileKind(int tile);
