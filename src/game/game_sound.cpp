#include "game/game_sound.h"

void GameSoundOnce(int) {}
void GameSoundLoop(int) {}
void GameSoundStop(int) {}
