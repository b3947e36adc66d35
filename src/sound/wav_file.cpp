// Reading a PCM WAV file into a static sound buffer. The "WAVE" form is
// searched for, the chunk that follows it is taken as the format, and the
// "data" chunk is searched for anywhere after it. Sizes in the file are never
// trusted beyond what the file holds.
#include <cstring>

#include "sound/sound_bank.h"

namespace {

constexpr uint32_t kFormWave = platFourCC('W', 'A', 'V', 'E');
constexpr uint32_t kChunkData = platFourCC('d', 'a', 't', 'a');
// The format fields read: tag, channels, rate, bytes per second, block
// alignment, bits per sample (16 bytes), and the size of extra bytes.
constexpr int kFormatBytes = 18;
constexpr int kFormatRequired = 16;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly `count` bytes of the current chunk; false when it holds fewer.
bool readExactly(PlatRiff* riff, void* to, uint32_t count) {
  auto* out = static_cast<uint8_t*>(to);
  while (count > 0) {
    int32_t want = count > 0x40000000u ? 0x40000000 : static_cast<int32_t>(count);
    int32_t n = platRiffRead(riff, out, want);
    if (n <= 0) return false;
    out += n;
    count -= static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

int LoadWavRiff(SoundBank& bank, PlatSoundBuffer** slot, PlatRiff* riff) {
  if (slot == nullptr || riff == nullptr) return kWavCannotOpen;

  PlatRiffChunk form{};
  form.formType = kFormWave;
  if (!platRiffDescend(riff, &form, nullptr, kPlatRiffFindRiff)) return kWavNotPcm;
  PlatRiffChunk fmt{};
  if (!platRiffDescend(riff, &fmt, &form, kPlatRiffNext)) return kWavNotPcm;

  // A format chunk shorter than the 18 bytes leaves the rest 0; one without
  // even the 16 bytes of a PCM format is no format at all.
  uint8_t raw[kFormatBytes] = {};
  int32_t got = platRiffRead(riff, raw, kFormatBytes);
  if (got < kFormatRequired) return kWavNotPcm;
  PlatWaveFormat format{};
  format.formatTag = le16(raw);
  format.channels = le16(raw + 2);
  format.samplesPerSec = le32(raw + 4);
  format.avgBytesPerSec = le32(raw + 8);
  format.blockAlign = le16(raw + 12);
  format.bitsPerSample = le16(raw + 14);
  format.extraSize = le16(raw + 16);
  if (format.formatTag != kPlatWaveFormatPcm) return kWavNotPcm;

  platRiffAscend(riff, &fmt);
  PlatRiffChunk data{};
  data.id = kChunkData;
  if (!platRiffDescend(riff, &data, &form, kPlatRiffFindChunk)) return kWavNoBuffer;
  // data.size is already cut to what the file holds.
  PlatSoundBuffer* buffer = nullptr;
  if (!platSoundCreateBuffer(bank.device, &format, data.size, kPlatSoundStatic, &buffer))
    return kWavNoBuffer;

  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  if (!platSoundBufferLock(buffer, 0, data.size, &part1, &bytes1, &part2, &bytes2)) {
    platSoundBufferRelease(buffer);
    return kWavNoBuffer;
  }
  bool ok = readExactly(riff, part1, bytes1);
  if (ok && part2 != nullptr) ok = readExactly(riff, part2, bytes2);
  platSoundBufferUnlock(buffer, part1, bytes1, part2, bytes2);
  if (!ok) {
    // The file changed or failed under us: keep nothing half read.
    platSoundBufferRelease(buffer);
    return kWavNoBuffer;
  }

  platSoundBufferRelease(*slot);
  *slot = buffer;
  return kWavOk;
}

int LoadWav(SoundBank& bank, PlatSoundBuffer** slot, const char* fileName) {
  if (slot == nullptr || fileName == nullptr) return kWavCannotOpen;
  PlatRiff* riff = platRiffOpen(fileName);
  if (riff == nullptr) return kWavCannotOpen;
  int status = LoadWavRiff(bank, slot, riff);
  platRiffClose(riff);
  return status;
}
