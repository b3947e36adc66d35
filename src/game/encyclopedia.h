#pragma once
// The encyclopedia: a screen of tiles, one per thing the player has met,
// each opening its page.
#include "game/game.h"

// Dialog actions 88 and 89.
void OpenEncyclopedia(Game& game);
// One frame of the screen while encyclopediaOpen is set.
void EncyclopediaFrame(Game& game, int mouseX, int mouseY, int rightClick, int escape);
void ClearTiles(Game& game);
// Adds a tile; one beyond the 160th is dropped.
void AddTile(Game& game, int x1, int y1, int x2, int y2, int entry);

// The entries of the screen's 31 tiles, in tile order.
inline constexpr int kEncyclopediaEntries = 31;
// The entry a tile stands for: entries beyond 158 (and below 0) read as 0.
int TileEntry(const Game& game, int tile);
// The tile the cursor is strictly inside; -1 for none.
int TileUnderCursor(const Game& game, int mouseX, int mouseY);
// The top-left corner of the 300 x 170 page panel for a cursor position: it
// keeps its distance from the cursor, or jumps to x 490 or y 420 when it would
// pass the right or bottom edge.
void PageCorner(int mouseX, int mouseY, int& px, int& py);
// The text number of an entry's page: 40 + entry once discovered, else 29.
int PageTextNumber(const Game& game, int entry);
