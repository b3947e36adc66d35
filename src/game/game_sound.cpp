/*
 * Passes each play-once, looping or stop request for a slot straight to the shared sound bank.
 */
#include "game/game_sound.h"

#include "sound/sound_bank.h"

void GameSoundOnce(int slot) { soundPlayOnce(gSoundBank, slot); }
void GameSoundLoop(int slot) { soundPlayLooping(gSoundBank, slot); }
void GameSoundStop(int slot) { soundStop(gSoundBank, slot); }
