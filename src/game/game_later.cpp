// Operations of the dialogs and the save game that the play issue brings in
// full. Until then: OpenDialog remembers which dialog was asked for and keeps
// the flags the level logic reads; SaveGame writes the map half of a save.
#include "game/dialogs.h"
#include "game/game_map.h"
#include "game/save_game.h"

void OpenDialog(Game& game, int id) {
  game.lastDialog = id;
  if (game.levelNumber == 7) {
    game.lateFlag = -1;
    if (id == 33) game.bossDialogSeen = -1;
  }
}

void SaveGame(Game& game) { SaveMap(game, kSaveMapFile); }

void LoadGame(Game& game) { LoadMap(game, kSaveMapFile); }
