// Headless sound device: buffers hold their bytes and record every play and
// stop, with the manual clock, so tests can check what the game asked for.
// A buffer plays for as long as its sound lasts in manual-clock time.
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform_internal.h"

// The device carries no state of its own; whether one exists is the flag in the sound world, set
// on create and cleared on release.
struct PlatSoundDevice {};

// Playback is not simulated step by step: `position` plus the clock elapsed since `startedAt` give
// how far a playing buffer has got, and `settle` applies that only when a call needs it.
struct PlatSoundBuffer {
  int id;
  PlatSoundBytes sound;
  uint32_t position;      // play position at the last play, stop or set
  bool playing;
  bool looping;
  int32_t startedAt;      // clock at the last play
};

namespace {

// `events` is capped at kHeadlessMaxSoundEvents; `alive` and `deviceExists` survive
// headlessResetSound, while `nextId` restarts.
struct SoundWorld {
  std::vector<HeadlessSoundEvent> events;
  int nextId;
  int alive;
  bool deviceExists;
};

// Allocated once and never deleted, so the world stays usable however late a call comes; `nextId`
// starts at 1 so that 0 can stand for no buffer.
SoundWorld& world() {
  static SoundWorld* w = [] {
    auto* fresh = new SoundWorld{};
    fresh->nextId = 1;
    return fresh;
  }();
  return *w;
}

void record(const PlatSoundBuffer* b, HeadlessSoundEventKind kind) {
  SoundWorld& s = world();
  // Once the cap is reached, later events are dropped and the earliest ones are kept.
  if (static_cast<int>(s.events.size()) >= kHeadlessMaxSoundEvents) return;
  s.events.push_back(HeadlessSoundEvent{b->id, kind, b->looping, b->position, headlessClockNow()});
}

// Bytes played since the last play, by the manual clock.
uint64_t bytesPlayed(const PlatSoundBuffer* b) {
  // Example: started at 100, clock now 350, 44100 samples per second, block alignment 4: 250 *
  // 44100 * 4 / 1000 = 44100 bytes played.
  int32_t ms = headlessClockNow() - b->startedAt;
  if (ms < 0) ms = 0;
  // Rate and block alignment are bounded (200000 * 4), so this fits 64 bits.
  return static_cast<uint64_t>(ms) * b->sound.format.samplesPerSec * b->sound.format.blockAlign / 1000;
}

// Whether a non-looping buffer is still playing; one that reached its end
// stops there.
void settle(PlatSoundBuffer* b) {
  // Looping buffers never reach an end, so they are left as they are.
  if (!b->playing || b->looping) return;
  // `position` is always below the data size (set-position enforces it), so this cannot underflow;
  // with 8000 bytes and position 2000, 6000 bytes are left.
  uint64_t left = b->sound.data.size() - b->position;
  if (bytesPlayed(b) >= left) {
    b->playing = false;
    // A finished buffer rewinds, so the next play starts from the beginning.
    b->position = 0;
  }
}

}  // namespace

void headlessResetSound() {
  SoundWorld& s = world();
  // Ids restart at 1 even while older buffers are still held, so a new buffer can share an id with
  // a living one.
  s.events.clear();
  s.nextId = 1;
  // Buffers and a device still held stay valid and are still counted.
}

bool platSoundCreate(PlatSoundDevice** device) {
  if (device == nullptr) return false;
  *device = nullptr;
  if (headlessFailing(kFailSoundCreate)) return false;
  *device = new PlatSoundDevice{};
  world().deviceExists = true;
  return true;
}

bool platSoundSetCooperativeLevel(PlatSoundDevice* device, PlatWindow* /*window*/,
                                  uint32_t level) {
  if (device == nullptr || headlessFailing(kFailSoundCooperative)) return false;
  // Only the normal level is accepted; any other level fails even when no failure is set.
  return level == kPlatSoundNormal;
}

bool platSoundCreateBuffer(PlatSoundDevice* device, const PlatWaveFormat* format, uint32_t bytes,
                           uint32_t /*flags*/, PlatSoundBuffer** buffer) {
  if (buffer == nullptr) return false;
  *buffer = nullptr;
  if (device == nullptr || headlessFailing(kFailSoundBuffer)) return false;
  // Checked before allocating, so a rejected format consumes no id and leaves `alive` unchanged.
  if (!platSoundFormatSupported(format, bytes)) return false;
  auto* b = new PlatSoundBuffer{};
  b->id = world().nextId++;
  platSoundBytesInit(&b->sound, format, bytes);
  world().alive++;
  *buffer = b;
  return true;
}

bool platSoundBufferLock(PlatSoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                         uint32_t* bytes1, void** part2, uint32_t* bytes2) {
  if (buffer == nullptr || headlessFailing(kFailSoundLock)) return false;
  return platSoundBytesLock(&buffer->sound, offset, bytes, part1, bytes1, part2, bytes2);
}

bool platSoundBufferUnlock(PlatSoundBuffer* buffer, void* /*part1*/, uint32_t /*bytes1*/,
                           void* /*part2*/, uint32_t /*bytes2*/) {
  return buffer != nullptr && platSoundBytesUnlock(&buffer->sound);
}

bool platSoundBufferSetPosition(PlatSoundBuffer* buffer, uint32_t position) {
  // A position equal to the size is rejected, so an empty buffer refuses every position.
  if (buffer == nullptr || position >= buffer->sound.data.size()) return false;
  // Settling first means a buffer that already finished is stopped before the new position is
  // stored; a buffer still playing restarts its timing from the new position below.
  settle(buffer);
  buffer->position = position;
  if (buffer->playing) buffer->startedAt = headlessClockNow();
  return true;
}

bool platSoundBufferPlay(PlatSoundBuffer* buffer, bool looping) {
  if (buffer == nullptr) return false;
  settle(buffer);
  // Playing a buffer that is still playing keeps its start time, so the call changes only the
  // looping flag.
  if (!buffer->playing) buffer->startedAt = headlessClockNow();
  buffer->playing = true;
  buffer->looping = looping;
  // The event carries the position the play counts from, not how far it has got.
  record(buffer, kSoundPlay);
  return true;
}

bool platSoundBufferStop(PlatSoundBuffer* buffer) {
  if (buffer == nullptr) return false;
  settle(buffer);
  // `position` keeps its value from the last play or set, or 0 when settle found the sound
  // finished.
  buffer->playing = false;
  record(buffer, kSoundStop);
  return true;
}

bool platSoundBufferIsPlaying(const PlatSoundBuffer* buffer) {
  if (buffer == nullptr || !buffer->playing) return false;
  if (buffer->looping) return true;
  // The same test as settle, but read-only: a finished buffer answers false here while its
  // `playing` flag stays set until the next settle.
  return bytesPlayed(buffer) < buffer->sound.data.size() - buffer->position;
}

void platSoundBufferRelease(PlatSoundBuffer* buffer) {
  if (buffer == nullptr) return;
  // Recorded before the delete, while the buffer's fields can still be read.
  record(buffer, kSoundRelease);
  world().alive--;
  delete buffer;
}

void platSoundRelease(PlatSoundDevice* device) {
  if (device == nullptr) return;
  world().deviceExists = false;
  delete device;
}

int headlessSoundEventCount() { return static_cast<int>(world().events.size()); }

HeadlessSoundEvent headlessSoundEvent(int index) {
  const SoundWorld& s = world();
  // An index out of range yields a zeroed event, whose buffer id 0 matches no buffer.
  if (index < 0 || index >= static_cast<int>(s.events.size())) return HeadlessSoundEvent{};
  return s.events[static_cast<size_t>(index)];
}

void headlessClearSoundEvents() { world().events.clear(); }

int headlessSoundBufferId(const PlatSoundBuffer* buffer) { return buffer ? buffer->id : 0; }

const uint8_t* headlessSoundBufferData(const PlatSoundBuffer* buffer, uint32_t* bytes) {
  if (buffer == nullptr) {
    if (bytes) *bytes = 0;
    return nullptr;
  }
  // The byte count is narrowed to 32 bits.
  if (bytes) *bytes = static_cast<uint32_t>(buffer->sound.data.size());
  return buffer->sound.data.data();
}

PlatWaveFormat headlessSoundBufferFormat(const PlatSoundBuffer* buffer) {
  return buffer ? buffer->sound.format : PlatWaveFormat{};
}

uint32_t headlessSoundBufferPosition(const PlatSoundBuffer* buffer) {
  return buffer ? buffer->position : 0;
}

bool headlessSoundBufferLooping(const PlatSoundBuffer* buffer) {
  return buffer ? buffer->looping : false;
}

int headlessSoundBuffersAlive() { return world().alive; }
bool headlessSoundDeviceExists() { return world().deviceExists; }
