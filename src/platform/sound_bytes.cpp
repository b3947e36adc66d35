// The part of a sound buffer every backend keeps alike: the formats offered,
// the bytes as written and the lock that hands them out for writing.
#include "platform/platform_internal.h"

bool platSoundFormatSupported(const PlatWaveFormat* f, uint32_t bytes) {
  if (f == nullptr || f->formatTag != kPlatWaveFormatPcm) return false;
  if (f->channels < 1 || f->channels > 2) return false;
  if (f->bitsPerSample != 8 && f->bitsPerSample != 16) return false;
  if (f->samplesPerSec < 100 || f->samplesPerSec > 200000) return false;
  if (f->blockAlign != f->channels * f->bitsPerSample / 8) return false;
  return bytes >= 1 && bytes <= kPlatSoundMaxBytes;
}

void platSoundBytesInit(PlatSoundBytes* sound, const PlatWaveFormat* format, uint32_t bytes) {
  sound->format = *format;
  sound->data.assign(bytes, format->bitsPerSample == 8 ? 128 : 0);
  sound->locked = false;
}

bool platSoundBytesLock(PlatSoundBytes* sound, uint32_t offset, uint32_t bytes, void** part1,
                        uint32_t* bytes1, void** part2, uint32_t* bytes2) {
  if (part1 == nullptr || bytes1 == nullptr || sound->locked) return false;
  const auto size = static_cast<uint32_t>(sound->data.size());
  if (bytes == 0 || bytes > size || offset >= size) return false;
  const uint32_t first = size - offset < bytes ? size - offset : bytes;
  // An area that wraps needs somewhere to put its second part.
  const bool second = part2 != nullptr && bytes2 != nullptr;
  if (first < bytes && !second) return false;
  *part1 = sound->data.data() + offset;
  *bytes1 = first;
  if (second) {
    *part2 = first < bytes ? sound->data.data() : nullptr;
    *bytes2 = bytes - first;
  }
  sound->locked = true;
  return true;
}

bool platSoundBytesUnlock(PlatSoundBytes* sound) {
  if (!sound->locked) return false;
  sound->locked = false;
  return true;
}
