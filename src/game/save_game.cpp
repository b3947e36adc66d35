// Stand-in until the save games arrive: the map half only.
#include "game/save_game.h"

#include "game/game_map.h"

void SaveGame(Game& game) { SaveMap(game, kSaveMapFile); }
void LoadGame(Game& game) { LoadMap(game, kSaveMapFile); }
