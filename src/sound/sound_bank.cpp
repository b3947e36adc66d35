// The sound device and the numbered sound slots.
#include "sound/sound_bank.h"

#include <cstring>

#include "shell/engine_log.h"

SoundBank gSoundBank;

namespace {

// Valid slots are 0 to 200. Negative slots and slots from 201 up are ignored by every caller.
bool slotInRange(int slot) { return slot >= 0 && slot < kSoundSlotCount; }

void releaseSlots(SoundBank& bank) {
  // Each slot is released and set to null, so no stale buffer pointer stays in the bank.
  for (PlatSoundBuffer*& b : bank.slots) {
    platSoundBufferRelease(b);
    b = nullptr;
  }
}

}  // namespace

int ktInitDirectSound(SoundBank& bank, PlatWindow* window) {
  logLine("ktInitDirectSound started");
  // A second set-up in the same process starts from nothing.
  releaseSlots(bank);
  // The device and slots left by an earlier set-up are released before a new device is made.
  platSoundRelease(bank.device);
  bank.device = nullptr;

  int status = kSoundInitOk;
  // If the device cannot be created, it stays null and ready stays 0, so every game-facing call
  // does nothing.
  if (!platSoundCreate(&bank.device)) {
    bank.device = nullptr;
    bank.ready = 0;
    status = kSoundInitCreateFailed;
  } else {
    logLine("DirectSoundCreate ok");
    // If the cooperative level is refused, the device is kept but ready stays 0, and status 2 is
    // returned.
    if (!platSoundSetCooperativeLevel(bank.device, window, kPlatSoundNormal)) {
      bank.ready = 0;
      status = kSoundInitCooperativeFailed;
    } else {
      logLine("SetCooperativeLevel ok");
      releaseSlots(bank);
      bank.ready = 1;
    }
  }
  logLine("ktInitDirectSound finished. error status: ", status);
  return status;
}

void resetSoundReady(SoundBank& bank) { bank.ready = 0; }

void releaseSoundDevice(SoundBank& bank) {
  // Does nothing unless a set-up succeeded.
  if (bank.ready == 0) return;
  releaseSlots(bank);
  platSoundRelease(bank.device);
  bank.device = nullptr;
}

void LoadSound(SoundBank& bank, const char* fileName, int slot) {
  if (!slotInRange(slot) || fileName == nullptr) return;
  // The zeroed buffer has room for kSoundNameMax characters plus a terminator, so a 1200-character
  // name is cut to its first 1000.
  char name[kSoundNameMax + 1] = {};
  size_t len = std::strlen(fileName);
  if (len > kSoundNameMax) len = kSoundNameMax;
  std::memcpy(name, fileName, len);
  LoadWav(bank, &bank.slots[slot], name);
}

void PlaySlot(SoundBank& bank, int slot, int loop) {
  if (!slotInRange(slot) || bank.slots[slot] == nullptr) return;
  // Rewinding before playing makes a slot that is already playing start over.
  platSoundBufferSetPosition(bank.slots[slot], 0);
  platSoundBufferPlay(bank.slots[slot], loop != 0);
}

void StopSlot(SoundBank& bank, int slot) {
  if (!slotInRange(slot) || bank.slots[slot] == nullptr) return;
  platSoundBufferSetPosition(bank.slots[slot], 0);
  platSoundBufferStop(bank.slots[slot]);
}

bool SlotPlaying(const SoundBank& bank, int slot) {
  return slotInRange(slot) && platSoundBufferIsPlaying(bank.slots[slot]);
}

void soundLoad(SoundBank& bank, const char* fileName, int slot) {
  // Each game-facing wrapper first checks the ready flag, so a failed sound set-up leaves the game
  // silent rather than stopped.
  if (bank.ready != 0) LoadSound(bank, fileName, slot);
}

void soundPlayOnce(SoundBank& bank, int slot) {
  if (bank.ready != 0) PlaySlot(bank, slot, 0);
}

void soundPlayLooping(SoundBank& bank, int slot) {
  if (bank.ready != 0) PlaySlot(bank, slot, 1);
}

void soundStop(SoundBank& bank, int slot) {
  if (bank.ready != 0) StopSlot(bank, slot);
}
