// Stand-in until the encyclopedia arrives.
#include "game/encyclopedia.h"

void OpenEncyclopedia(Game&) {}
void EncyclopediaFrame(Game& game, int, int, int, int) { game.encyclopediaOpen = 0; }
void ClearTiles(Game&) {}
void AddTile(Game&, int, int, int, int, int) {}
