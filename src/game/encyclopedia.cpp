// The encyclopedia screen: 31 tiles of the things the player has met, each
// showing its animated icon once discovered and its page under the cursor.
#include "game/encyclopedia.h"

#include <cstdint>

#include "game/dialogs.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/text.h"

namespace {

constexpr int kTileWidth = 90;
constexpr int kTileHeight = 70;
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 170;
constexpr int kLastEntry = 158;

// The entries shown, in tile order.
constexpr int kShownEntries[kEncyclopediaEntries] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 21,
    22, 23, 24, 25, 26, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
};

// How an entry's icon is drawn.
enum IconLook : uint8_t {
  kPlain = 0,
  kGlow = 1,        // a pulsing glow spot over it
  kScaled = 2,      // always stretched to fill the tile
  kSparks = 4,      // sparks circling it
  kFour = 8,        // four small copies
  kAdditive = 16,   // drawn adding light, as the world draws it
  kStrip = 32,      // an animation strip: the blink picks its frame
};

struct Icon {
  int16_t entry;
  int16_t slot;
  int16_t second;  // a second picture, -1 none
  uint8_t look;
  uint8_t glowColour;
};

constexpr Icon kIcons[] = {
    {0, 200, -1, kStrip | kFour | kGlow | kAdditive, 13},
    {1, 208, -1, kStrip | kGlow | kSparks | kAdditive, 5},
    {2, 236, -1, kPlain, 0},
    {3, 229, -1, kStrip, 0},
    {4, 220, -1, kStrip | kScaled | kGlow, 2},
    {5, 224, -1, kStrip | kGlow, 11},
    {6, 233, -1, kScaled, 0},
    {7, 235, -1, kStrip | kScaled | kGlow, 9},
    {8, 288, -1, kPlain, 0},
    {9, 271, -1, kStrip, 0},
    {10, 216, 281, kStrip, 0},
    {11, 289, -1, kPlain, 0},
    {12, 292, -1, kStrip, 0},
    {13, 566, -1, kPlain, 0},
    {14, 300, -1, kStrip, 0},
    {21, 254, -1, kPlain, 0},
    {22, 250, -1, kPlain, 0},
    {23, 291, -1, kPlain, 0},
    {24, 260, -1, kPlain, 0},
    {25, 259, -1, kPlain, 0},
    {26, 252, -1, kPlain, 0},
    {37, 258, -1, kPlain, 0},
    {38, 273, -1, kPlain, 0},
    {39, 280, -1, kPlain, 0},
    {40, 291, -1, kPlain, 0},
    {41, 256, -1, kPlain, 0},
    {42, 261, -1, kPlain, 0},
    {43, 224, -1, kStrip | kGlow, 11},
    {44, 297, -1, kStrip, 0},
    {45, 298, -1, kStrip, 0},
    {46, 287, 299, kStrip, 0},
};

const Icon* IconOf(int entry) {
  for (const Icon& icon : kIcons) {
    if (icon.entry == entry) return &icon;
  }
  return nullptr;
}

void DrawLanguageText(const Game& game, const char* text, int x1, int y1, int x2, int y2) {
  int font = 0, map = 0;
  DialogFont(game, font, map);
  drawTextBox(gBank, text, x1, y1, x2, y2, font, 1, map);
}

// One picture centred on (cx, cy) within a box of maxW x maxH: an animation
// strip of square frames shows the frame the blink picks, any other picture
// is shown whole. A picture larger than the box, or any picture when `fill`
// is set, is stretched to the largest size that fits the box and keeps its
// shape.
void DrawFitted(int slot, int cx, int cy, int maxW, int maxH, int blink, bool strip, bool fill) {
  int fw = width(gBank, slot);
  const int fh = height(gBank, slot);
  if (fw < 1 || fh < 1) return;
  int frame = -1;
  if (strip && frameCount(gBank, slot) >= 2) {
    fw = fh;
    frame = blink;
  }
  if (!fill && fw <= maxW && fh <= maxH) {
    drawFrame(gBank, slot, cx - fw / 2, cy - fh / 2, frame);
    return;
  }
  // Sides of pictures are bounded far below 2^15, so the products fit.
  int tw = maxW;
  int th = fh * maxW / fw;
  if (th > maxH) {
    th = maxH;
    tw = fw * maxH / fh;
  }
  if (tw < 1 || th < 1) return;
  const int x1 = cx - tw / 2, y1 = cy - th / 2;
  drawQuad(gBank, slot, x1, y1, x1 + tw, y1, x1, y1 + th, x1 + tw, y1 + th, frame);
}

// The icon of a discovered tile, animated by its blink counter and the
// screen's clock.
void DrawIcon(const Game& game, const Game::EncyclopediaTile& tile, int entry, int blink) {
  const Icon* icon = IconOf(entry);
  if (icon == nullptr) return;
  const int cx = (tile.x1 + tile.x2) / 2;
  const int cy = (tile.y1 + tile.y2) / 2;
  const int maxW = kTileWidth - 10, maxH = kTileHeight - 10;
  const bool strip = (icon->look & kStrip) != 0;
  if (icon->look & kAdditive) setBlend(gBank, -1);
  if (icon->look & kFour) {
    // Four copies, blinking in turn.
    static constexpr int kOffsets[4][2] = {{-16, -12}, {16, -12}, {-16, 12}, {16, 12}};
    for (int k = 0; k < 4; ++k) {
      DrawFitted(icon->slot, cx + kOffsets[k][0], cy + kOffsets[k][1], 30, 26, blink ^ (k & 1),
                 strip, false);
    }
  } else if (icon->second >= 0 && entry == 10) {
    // The two forms side by side.
    DrawFitted(icon->slot, cx - 20, cy, maxW / 2, maxH, blink, strip, false);
    DrawFitted(icon->second, cx + 20, cy, maxW / 2, maxH, blink, strip, false);
  } else {
    DrawFitted(icon->slot, cx, cy, maxW, maxH, blink, strip, (icon->look & kScaled) != 0);
    if (icon->second >= 0) {
      DrawFitted(icon->second, cx, cy, maxW - 16, maxH - 12, blink, strip, false);
    }
  }
  resetBlend(gBank);

  const int counter = tile.blink;  // 1 ... 20
  if (icon->look & kGlow) {
    const int s = 8 + (counter < 10 ? counter : 20 - counter);
    DrawGlow(cx, cy, icon->glowColour, s / 2, s, 2 * s / 3, 2 * s);
  }
  if (icon->look & kSparks) {
    // Four sparks circling at 26 pixels, a turn every 60 frames.
    for (int k = 0; k < 4; ++k) {
      const int a = (game.encyclopediaClock * 6 + 90 * k) % 360;
      const int sx = cx + ((26 * gBank.Sin[a]) >> 10);
      const int sy = cy - ((26 * (1024 - gBank.OneMinusCos[a])) >> 10) / 2;
      DrawGlow(sx, sy, icon->glowColour, 1, 3, 2, 6);
    }
  }
}

// The page text of an entry, read from the language's text file only when
// another page comes under the cursor.
const char* PageText(Game& game, int entry) {
  const int number = PageTextNumber(game, entry);
  if (number != game.pageTextNumber || game.language != game.pageTextLanguage) {
    LoadDialogText(game, number, game.pageText);
    game.pageTextNumber = number;
    game.pageTextLanguage = game.language;
  }
  return game.pageText;
}

// The page panel: the screen under it darkened to a quarter, the horizon
// strip laid over it, a white frame and the text.
void DrawPage(Game& game, int entry, int mouseX, int mouseY) {
  int px = 0, py = 0;
  PageCorner(mouseX, mouseY, px, py);
  for (int y = py; y <= py + kPageHeight; ++y) {
    for (int x = px; x <= px + kPageWidth; ++x) {
      if (uint32_t* p = screenPixelAt(gBank, x, y)) {
        *p = (*p & 0xFF000000u) | ((*p >> 2) & 0x003F3F3Fu);
      }
    }
  }
  setBlend(gBank, 88);
  drawQuad(gBank, 138, px, py, px + kPageWidth + 1, py, px, py + kPageHeight,
           px + kPageWidth + 1, py + kPageHeight, -1);
  resetBlend(gBank);
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  fillRect(px, py, px + kPageWidth, py + 1, kWhite);
  fillRect(px, py + kPageHeight - 1, px + kPageWidth, py + kPageHeight, kWhite);
  fillRect(px, py, px + 1, py + kPageHeight, kWhite);
  fillRect(px + kPageWidth - 1, py, px + kPageWidth, py + kPageHeight, kWhite);
  DrawLanguageText(game, PageText(game, entry), px, py, px + 280, py + 150);
}

}  // namespace

int TileEntry(const Game& game, int tile) {
  if (tile < 0 || tile >= Game::kEncyclopediaTiles) return 0;
  const int entry = game.encyclopediaTiles[tile].entry;
  return entry < 0 || entry > kLastEntry ? 0 : entry;
}

int TileUnderCursor(const Game& game, int mouseX, int mouseY) {
  const int last = game.lastTile < Game::kEncyclopediaTiles ? game.lastTile
                                                            : Game::kEncyclopediaTiles - 1;
  for (int i = 0; i <= last; ++i) {
    const Game::EncyclopediaTile& t = game.encyclopediaTiles[i];
    if (mouseX > t.x1 && mouseX < t.x2 && mouseY > t.y1 && mouseY < t.y2) return i;
  }
  return -1;
}

void PageCorner(int mouseX, int mouseY, int& px, int& py) {
  px = mouseX + 350 > 790 ? 490 : mouseX + 50;
  py = mouseY + 210 > 590 ? 420 : mouseY + 40;
}

int PageTextNumber(const Game& game, int entry) {
  if (entry < 0 || entry > kLastEntry) entry = 0;
  return game.discovered[entry] != 0 ? entry + 40 : 29;
}

void ClearTiles(Game& game) { game.lastTile = -1; }

void AddTile(Game& game, int x1, int y1, int x2, int y2, int entry) {
  if (game.lastTile < -1) game.lastTile = -1;
  if (game.lastTile >= Game::kEncyclopediaTiles - 1) return;
  Game::EncyclopediaTile& t = game.encyclopediaTiles[++game.lastTile];
  t.x1 = x1;
  t.y1 = y1;
  t.x2 = x2;
  t.y2 = y2;
  t.entry = entry;
  t.blink = Range(gRandom, 0, 19);
}

void OpenEncyclopedia(Game& game) {
  game.encyclopediaOpen = -1;
  game.portraitPicture = 264;
  LoadDialogText(game, 30, game.introText);
  game.pageTextNumber = -1;
  game.encyclopediaClock = 0;

  for (Game::EncyclopediaSparkle& s : game.encyclopediaSparkles) {
    s.phase = Range(gRandom, 0, 116);
    s.x = Range(gRandom, -60, 780);
    s.y = 600 - Range(gRandom, 20, 90);
  }

  // Rows of eight tiles; a row ends when the next tile would pass x 700.
  ClearTiles(game);
  int x = 22, y = 60;
  for (int entry : kShownEntries) {
    AddTile(game, x, y, x + kTileWidth, y + kTileHeight, entry);
    if (x + kTileWidth < 700) {
      x += 95;
    } else {
      x = 22;
      y += 80;
    }
  }
}

void EncyclopediaFrame(Game& game, int mouseX, int mouseY, int rightClick, int escape) {
  ReseedFromClockAndMouse(gRandom, mouseX, mouseY);
  ++game.encyclopediaClock;
  if (game.encyclopediaClock > 1000000) game.encyclopediaClock = 0;

  // The background, copied as it is.
  setBlend(gBank, -2);
  draw(gBank, 13, -800, -1800);
  resetBlend(gBank);
  DrawLanguageText(game, game.introText, 0, 0, 795, 590);

  // The portrait blinks now and then; its mirrored picture stands in the
  // bottom-right corner.
  BlinkPicture(game.portraitPicture);
  draw(gBank, game.portraitPicture + 3, 799 - width(gBank, game.portraitPicture),
       599 - height(gBank, game.portraitPicture));

  DrawLightShafts(game);

  setBlend(gBank, -1);
  for (Game::EncyclopediaSparkle& s : game.encyclopediaSparkles) {
    if (s.phase < 0 || s.phase > 118) s.phase = 0;
    draw(gBank, 140 + s.phase / 2, s.x, s.y);
    if (s.phase < 118) {
      if (Range(gRandom, 0, 100) > 10) ++s.phase;
    } else {
      s.phase = 0;
    }
  }
  resetBlend(gBank);

  const int hovered = TileUnderCursor(game, mouseX, mouseY);
  const int last = game.lastTile < Game::kEncyclopediaTiles ? game.lastTile
                                                            : Game::kEncyclopediaTiles - 1;
  for (int i = 0; i <= last; ++i) {
    Game::EncyclopediaTile& t = game.encyclopediaTiles[i];
    const int entry = TileEntry(game, i);
    if (game.discovered[entry] == 0) continue;
    if (--t.blink <= 0 || t.blink > 20) t.blink = 20;
    const int blink = t.blink < 10 ? 1 : 0;
    if (i == hovered) {
      const int w = t.x2 - t.x1, h = t.y2 - t.y1;
      drawQuad(gBank, 290, t.x1 - 3, t.y1 - 3, t.x1 + w + 3, t.y1 - 3, t.x1 - 3, t.y1 + h + 3,
               t.x1 + w + 3, t.y1 + h + 3, -1);
    } else {
      draw(gBank, 290, t.x1, t.y1);
    }
    DrawIcon(game, t, entry, blink);
  }

  draw(gBank, 15, mouseX - 3, mouseY - 2);

  if (hovered >= 0) DrawPage(game, TileEntry(game, hovered), mouseX, mouseY);

  if (rightClick != 0 || escape != 0) game.encyclopediaOpen = 0;
}
