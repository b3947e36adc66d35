#pragma once
// Sound: the sound device, WAV reading and the numbered sound slots.
//
// Every sound is a PCM WAV file read whole into a static buffer of its own at
// load time and played from its start on demand. When the device cannot be
// set up the program runs silently: every game-facing operation first tests
// the ready flag. Whether the player wants sound is the game's own sound-on
// flag, which the game tests before it asks for a sound.
#include <cstdint>

#include "platform/platform.h"

inline constexpr int kSoundSlotCount = 201;  // slots 0..200
// Longest file name LoadSound passes on; longer names are cut.
inline constexpr int kSoundNameMax = 1000;

struct SoundBank {
  PlatSoundDevice* device = nullptr;
  // 1 after a successful ktInitDirectSound, 0 before and after a failed one.
  int32_t ready = 0;
  PlatSoundBuffer* slots[kSoundSlotCount] = {};
};

extern SoundBank gSoundBank;

// Statuses of ktInitDirectSound.
enum : int {
  kSoundInitOk = 0,
  kSoundInitCreateFailed = 1,
  kSoundInitCooperativeFailed = 2,
};
// Statuses of LoadWav.
enum : int {
  kWavOk = 0,
  kWavCannotOpen = 1,
  kWavNotPcm = 2,
  kWavNoBuffer = 3,
};

// ---------------------------------------------------------------- device
// Creates the sound device and sets its normal cooperative level with the
// window; empties all slots and sets the ready flag. Logs each step and
// returns 0, 1 (device not created) or 2 (cooperative level refused; the
// device is kept). A device or buffers left by an earlier call are released.
int ktInitDirectSound(SoundBank& bank, PlatWindow* window);
// The state at process start: ready flag 0.
void resetSoundReady(SoundBank& bank);
// At exit, only when the ready flag is set: releases every filled slot (and
// empties it), then the device.
void releaseSoundDevice(SoundBank& bank);

// ---------------------------------------------------------------- bank
// Reads a PCM WAV file into a new buffer and puts it in *slot: 0 success,
// 1 the file cannot be opened, 2 no readable PCM format, 3 no buffer (no
// device, no sound data, or a format the device does not play). On failure
// *slot is left as it was; on success a buffer it held is released.
int LoadWav(SoundBank& bank, PlatSoundBuffer** slot, const char* fileName);
// The same on a RIFF reader the caller opened (and closes).
int LoadWavRiff(SoundBank& bank, PlatSoundBuffer** slot, PlatRiff* riff);
// LoadWav into a numbered slot with the name cut to kSoundNameMax
// characters; the status is dropped. Slots outside 0..200 are ignored.
void LoadSound(SoundBank& bank, const char* fileName, int slot);
// Plays a filled slot from its start, looping when `loop` is non-zero. A
// playing slot starts over.
void PlaySlot(SoundBank& bank, int slot, int loop);
// Stops a filled slot and rewinds it.
void StopSlot(SoundBank& bank, int slot);
// Whether a filled slot is playing.
bool SlotPlaying(const SoundBank& bank, int slot);

// ---------------------------------------------------------------- game-facing
// What the game calls; each does nothing while the ready flag is 0.
void soundLoad(SoundBank& bank, const char* fileName, int slot);
void soundPlayOnce(SoundBank& bank, int slot);
void soundPlayLooping(SoundBank& bank, int slot);
void soundStop(SoundBank& bank, int slot);
