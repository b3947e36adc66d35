#pragma once
// The encyclopedia: a screen of tiles, one per thing the player has met,
// each opening its page.
#include "game/game.h"

// Dialog actions 88 and 89.
void OpenEncyclopedia(Game& game);
// One frame of the screen while encyclopediaOpen is set.
void EncyclopediaFrame(Game& game, int mouseX, int mouseY, int rightClick, int escape);
void ClearTiles(Game& game);
void AddTile(Game& game, int x1, int y1, int x2, int y2, int entry);
