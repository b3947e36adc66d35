#pragma once
// The save game: the map in "data/sav_l.sav" and the rest of the world in
// "data/sav_d.sav", each with a backup of the previous save.
#include "game/game.h"

inline constexpr const char* kSaveMapFile = "data/sav_l.sav";
inline constexpr const char* kSaveDataFile = "data/sav_d.sav";

void SaveGame(Game& game);
void LoadGame(Game& game);
