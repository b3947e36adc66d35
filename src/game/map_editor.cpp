// The hidden map editor: the living world on the left, a palette of tiles on
// the right, a brush that paints, clears or marks cells, and the map file.

#include "datafiles/keyed_file.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "game/game_map.h"
#include "game/map_editor.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "pictures/text.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kKeyPlus = 0xBB;
constexpr int kKeyMinus = 0xBD;
constexpr int kKeyBackspace = 8;
constexpr int kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28;

void DrawPalette() {
  for (int n = 1; n <= kPaletteCells; ++n) {
    int x = 0, y = 0;
    PaletteCell(n, x, y);
    fillRect(x, y, x + kPaletteCellWidth - 1, y + kPaletteCellHeight - 1, 0);
    if (n <= 98) {
      drawQuad(gBank, 519 + n, x, y, x + kPaletteCellWidth, y, x, y + kPaletteCellHeight,
               x + kPaletteCellWidth, y + kPaletteCellHeight, -1);
    } else {
      drawTextBox(gBank, n == kBrushClear ? "clr" : "unm", x - 10, y - 10, x + 50, y + 46, 103,
                  1, 3);
    }
  }
  for (int x = 400; x <= 750; x += kPaletteCellWidth) fillRect(x, 0, x, 598, kWhite);
  for (int y = 0; y <= 552; y += kPaletteCellHeight) fillRect(400, y, 800, y, kWhite);
}

}  // namespace

void PaletteCell(int n, int& x, int& y) {
  const int index = n - 1;
  x = 400 + kPaletteCellWidth * (index / kPaletteRows);
  y = kPaletteCellHeight * (index % kPaletteRows);
}

int PaletteCellAt(int mouseX, int mouseY) {
  for (int n = 1; n <= kPaletteCells; ++n) {
    int x = 0, y = 0;
    PaletteCell(n, x, y);
    if (mouseX >= x && mouseX < x + kPaletteCellWidth && mouseY >= y &&
        mouseY < y + kPaletteCellHeight) {
      return n;
    }
  }
  return 0;
}

void ApplyBrush(Game& game, int column, int row) {
  if (!OnMap(column, row)) return;
  const int i = MapIndex(column, row);
  const int brush = game.editorBrush;
  if (brush >= 1 && brush <= 98) {
    game.tiles[i] = static_cast<uint8_t>(brush);
  } else if (brush == kBrushClear) {
    game.tiles[i] = 0;
  } else if (brush == kBrushMark) {
    game.attributes[i] = (!(game.attributes[i] & kAttributeKeepSolid) && game.tiles[i] != 0) ? 1 : 0;
  }
}

bool MapCellAt(const Game& game, int mouseX, int mouseY, int& column, int& row) {
  // The cells' open squares do not overlap: at most one holds the point.
  bool found = false;
  ForEachViewCell(game, [&](int c, int r, int sx, int sy) {
    if (mouseX > sx && mouseX < sx + kTileSize && mouseY > sy && mouseY < sy + kTileSize) {
      column = c;
      row = r;
      found = true;
    }
  });
  return found;
}

void EditorFrame(Game& game, int mouseX, int mouseY, int click, int keyCode) {
  // 1. The world drawing marks the cells that keep solid.
  game.frameFlag = -1;

  // 2. The map as saved, not as a game left it.
  if (game.editorMapLoaded == 1) {
    game.editorMapLoaded = 0;
    LoadMap(game, kLevelFile);
    Lookup(gKeyedFile, 4, "data/text1.txt");
    CopyText(game.editorHelp, gKeyedFile.text1.c_str());
  }

  // 3. The world as in play.
  DrawWorld(game);
  DrawTileLights(game);
  DrawLightShafts(game);

  // 4, 5. Palette and help.
  DrawPalette();
  drawTextBox(gBank, game.editorHelp, 0, 510, 370, 600, 101, 1, 1);

  // 6. Keys.
  switch (keyCode) {
    case kKeyPlus: SaveMap(game, kLevelFile); break;
    case kKeyMinus: LoadMap(game, kLevelFile); break;
    case kKeyBackspace: ClearMap(game); break;
    case kKeyLeft: game.cameraX -= 50; break;
    case kKeyUp: game.cameraY -= 50; break;
    case kKeyRight: game.cameraX += 50; break;
    case kKeyDown: game.cameraY += 50; break;
    default: break;
  }
  // 7. The brush at the cursor.
  if (game.editorBrush != 0) {
    const int slot = 519 + game.editorBrush;
    drawQuad(gBank, slot, mouseX, mouseY, mouseX + 30, mouseY, mouseX, mouseY + 30, mouseX + 30,
             mouseY + 30, -1);
  }

  // 8. A click paints on the left and picks on the right.
  if (click != 0) {
    if (mouseX < 400) {
      int c = 0, r = 0;
      if (MapCellAt(game, mouseX, mouseY, c, r)) ApplyBrush(game, c, r);
    } else {
      game.editorBrush = PaletteCellAt(mouseX, mouseY);
    }
  }

  // 9. The cursor.
  draw(gBank, 15, mouseX - 2, mouseY - 3);
}
