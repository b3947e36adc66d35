#pragma once
// The sounds the generator synthesizes: 22050 Hz, 16-bit, mono PCM WAV files.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSoundRate = 22050;

struct SoundSpec {
  const char* file;  // under data/
  int slot;          // sound slot the loader puts it in
  bool loops;        // played looping: its end must run into its start
  const char* role;
};

const std::vector<SoundSpec>& SoundTable();
// The samples of one sound (deterministic).
std::vector<int16_t> SynthesizeSound(const SoundSpec& spec);
// A PCM WAV file image of mono 16-bit samples at kSoundRate.
std::string WavBytes(const std::vector<int16_t>& samples);
