// SDL backend: one audio device in 16-bit stereo at the device's rate. Each
// buffer is converted to that format once, when it is unlocked; the audio
// callback mixes the playing buffers. The callback runs on SDL's audio
// thread, so every change to what plays is made with the device locked.
#include <vector>

#include "platform/platform_internal.h"
#include "platform/sdl/sdl_internal.h"

namespace {
constexpr int kMaxBuffers = 1024;
constexpr uint64_t kMaxConvertedFrames = 16u << 20;
}  // namespace

struct PlatSoundDevice {
  SDL_AudioDeviceID id;
  int rate;                    // frames per second of the device
  std::vector<int32_t> mix;    // the callback's work area
  PlatSoundBuffer* buffers[kMaxBuffers];
};

struct PlatSoundBuffer {
  PlatSoundDevice* device;
  PlatSoundBytes sound;         // as written, in the buffer's own format
  std::vector<int16_t> frames;  // converted: left, right at the device rate
  uint32_t frameCount;
  uint32_t cursor;              // next frame to play
  bool playing;
  bool looping;
};

namespace {

PlatSoundDevice* gDevice = nullptr;

struct AudioLock {
  explicit AudioLock(PlatSoundDevice* d) : id(d != nullptr ? d->id : 0) {
    if (id) SDL_LockAudioDevice(id);
  }
  ~AudioLock() {
    if (id) SDL_UnlockAudioDevice(id);
  }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
  SDL_AudioDeviceID id;
};

void mixCallback(void* user, Uint8* stream, int len) {
  auto* d = static_cast<PlatSoundDevice*>(user);
  auto* out = reinterpret_cast<int16_t*>(stream);
  int samples = len / 2;
  int done = 0;
  while (done < samples) {
    int n = samples - done;
    if (n > static_cast<int>(d->mix.size())) n = static_cast<int>(d->mix.size());
    n &= ~1;  // whole stereo frames
    if (n <= 0) break;
    for (int i = 0; i < n; i++) d->mix[static_cast<size_t>(i)] = 0;
    for (PlatSoundBuffer* b : d->buffers) {
      if (b == nullptr || !b->playing || b->frameCount == 0) continue;
      for (int i = 0; i < n; i += 2) {
        if (b->cursor >= b->frameCount) {
          if (!b->looping) {
            b->playing = false;
            b->cursor = 0;
            break;
          }
          b->cursor = 0;
        }
        d->mix[static_cast<size_t>(i)] += b->frames[b->cursor * 2];
        d->mix[static_cast<size_t>(i) + 1] += b->frames[b->cursor * 2 + 1];
        b->cursor++;
      }
    }
    for (int i = 0; i < n; i++) {
      int32_t v = d->mix[static_cast<size_t>(i)];
      out[done + i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    }
    done += n;
  }
  for (; done < samples; done++) out[done] = 0;
}

// One sample of the buffer's own data as 16 bits.
int32_t sampleAt(const PlatSoundBuffer* b, uint64_t frame, int channel) {
  const int ch = b->sound.format.channels;
  const int bytes = b->sound.format.bitsPerSample / 8;
  uint64_t at = frame * b->sound.format.blockAlign + static_cast<uint64_t>(channel < ch ? channel : 0) * bytes;
  if (at + bytes > b->sound.data.size()) return 0;
  if (bytes == 1) return (static_cast<int32_t>(b->sound.data[at]) - 128) * 256;
  return static_cast<int16_t>(static_cast<uint16_t>(b->sound.data[at] | (b->sound.data[at + 1] << 8)));
}

// Converts the whole buffer to the device format, resampling linearly.
void convert(PlatSoundBuffer* b, std::vector<int16_t>& frames, uint32_t& count) {
  const uint64_t srcFrames = b->sound.data.size() / b->sound.format.blockAlign;
  const uint64_t srcRate = b->sound.format.samplesPerSec;
  const uint64_t dstRate = static_cast<uint64_t>(b->device->rate);
  // Rates are at most 200000 and buffers below 2^28 bytes: the products fit.
  uint64_t dstFrames = srcFrames * dstRate / srcRate;
  // A sound is at most 16M frames long once converted (over five minutes);
  // a very long or very slow one is cut there rather than filling memory.
  if (dstFrames > kMaxConvertedFrames) dstFrames = kMaxConvertedFrames;
  frames.assign(static_cast<size_t>(dstFrames) * 2, 0);
  for (uint64_t i = 0; i < dstFrames; i++) {
    uint64_t pos = i * srcRate;  // source position times dstRate
    uint64_t f = pos / dstRate;
    int64_t frac = static_cast<int64_t>(pos % dstRate);
    for (int c = 0; c < 2; c++) {
      int64_t a = sampleAt(b, f, c);
      int64_t z = f + 1 < srcFrames ? sampleAt(b, f + 1, c) : a;
      frames[static_cast<size_t>(i) * 2 + c] =
          static_cast<int16_t>(a + (z - a) * frac / static_cast<int64_t>(dstRate));
    }
  }
  count = static_cast<uint32_t>(dstFrames);
}

}  // namespace

bool platSoundCreate(PlatSoundDevice** device) {
  if (device == nullptr) return false;
  *device = nullptr;
  if (gDevice != nullptr) return false;  // one device at a time
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  auto* d = new PlatSoundDevice{};
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = mixCallback;
  want.userdata = d;
  SDL_AudioSpec have{};
  d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (d->id == 0 || have.freq < 100) {
    if (d->id != 0) SDL_CloseAudioDevice(d->id);
    delete d;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  d->rate = have.freq;
  d->mix.assign(static_cast<size_t>(have.samples > 0 ? have.samples : 1024) * 2, 0);
  gDevice = d;
  *device = d;
  SDL_PauseAudioDevice(d->id, 0);
  return true;
}

bool platSoundSetCooperativeLevel(PlatSoundDevice* device, PlatWindow* /*window*/,
                                  uint32_t level) {
  return device != nullptr && level == kPlatSoundNormal;
}

bool platSoundCreateBuffer(PlatSoundDevice* device, const PlatWaveFormat* format, uint32_t bytes,
                           uint32_t /*flags*/, PlatSoundBuffer** buffer) {
  if (buffer == nullptr) return false;
  *buffer = nullptr;
  if (device == nullptr || device != gDevice) return false;
  if (!platSoundFormatSupported(format, bytes)) return false;
  int freeSlot = -1;
  for (int i = 0; i < kMaxBuffers && freeSlot < 0; i++) {
    if (device->buffers[i] == nullptr) freeSlot = i;
  }
  if (freeSlot < 0) return false;
  auto* b = new PlatSoundBuffer{};
  b->device = device;
  platSoundBytesInit(&b->sound, format, bytes);
  AudioLock lock(device);
  device->buffers[freeSlot] = b;
  *buffer = b;
  return true;
}

bool platSoundBufferLock(PlatSoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                         uint32_t* bytes1, void** part2, uint32_t* bytes2) {
  if (buffer == nullptr) return false;
  return platSoundBytesLock(&buffer->sound, offset, bytes, part1, bytes1, part2, bytes2);
}

bool platSoundBufferUnlock(PlatSoundBuffer* buffer, void* /*part1*/, uint32_t /*bytes1*/,
                           void* /*part2*/, uint32_t /*bytes2*/) {
  if (buffer == nullptr || !platSoundBytesUnlock(&buffer->sound)) return false;
  if (buffer->device == nullptr) return true;
  // Convert outside the lock, then swap the frames in.
  std::vector<int16_t> frames;
  uint32_t count = 0;
  convert(buffer, frames, count);
  AudioLock lock(buffer->device);
  buffer->frames.swap(frames);
  buffer->frameCount = count;
  if (buffer->cursor >= count) buffer->cursor = 0;
  return true;
}

bool platSoundBufferSetPosition(PlatSoundBuffer* buffer, uint32_t position) {
  if (buffer == nullptr || position >= buffer->sound.data.size()) return false;
  if (buffer->device == nullptr) return false;
  uint64_t frame = position / buffer->sound.format.blockAlign;
  frame = frame * static_cast<uint64_t>(buffer->device->rate) / buffer->sound.format.samplesPerSec;
  AudioLock lock(buffer->device);
  buffer->cursor = static_cast<uint32_t>(frame < buffer->frameCount ? frame : 0);
  return true;
}

bool platSoundBufferPlay(PlatSoundBuffer* buffer, bool looping) {
  if (buffer == nullptr || buffer->device == nullptr) return false;
  AudioLock lock(buffer->device);
  buffer->playing = true;
  buffer->looping = looping;
  return true;
}

bool platSoundBufferStop(PlatSoundBuffer* buffer) {
  if (buffer == nullptr || buffer->device == nullptr) return false;
  AudioLock lock(buffer->device);
  buffer->playing = false;
  return true;
}

bool platSoundBufferIsPlaying(const PlatSoundBuffer* buffer) {
  if (buffer == nullptr || buffer->device == nullptr) return false;
  AudioLock lock(buffer->device);
  return buffer->playing;
}

void platSoundBufferRelease(PlatSoundBuffer* buffer) {
  if (buffer == nullptr) return;
  if (buffer->device != nullptr) {
    AudioLock lock(buffer->device);
    for (PlatSoundBuffer*& b : buffer->device->buffers) {
      if (b == buffer) b = nullptr;
    }
  }
  delete buffer;
}

void platSoundRelease(PlatSoundDevice* device) {
  if (device == nullptr) return;
  SDL_CloseAudioDevice(device->id);
  // Buffers still held stay valid but silent.
  for (PlatSoundBuffer* b : device->buffers) {
    if (b != nullptr) b->device = nullptr;
  }
  if (gDevice == device) gDevice = nullptr;
  delete device;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
