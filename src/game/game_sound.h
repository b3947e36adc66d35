#pragma once
// The game's way to its sounds: the sound slots the loading fills, played
// through the sound bank (which stays silent when no device could be set up).
void GameSoundOnce(int slot);
void GameSoundLoop(int slot);
void GameSoundStop(int slot);
