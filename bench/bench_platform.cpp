// The platform's per-frame and load-time costs beside plain memory copies of
// the same bytes: the windowed frame copy (headless client area), and reading
// a WAV sound into a buffer through the RIFF reader.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sound/sound_bank.h"

namespace {

// Hands every message to the default procedure, so the registered class adds no handling of its
// own to the timed copies.
intptr_t quietProc(PlatWindow* w, uint32_t m, uintptr_t wp, intptr_t lp) {
  return platDefWindowProc(w, m, wp, lp);
}

std::vector<uint32_t> makeFrame() {
  std::vector<uint32_t> frame(800 * 600);
  // The index times 2654435761 wraps modulo 2^32, giving values that change from pixel to pixel
  // instead of a uniform fill.
  for (size_t i = 0; i < frame.size(); i++) frame[i] = static_cast<uint32_t>(i * 2654435761u);
  return frame;
}

void BM_WindowedFrameCopy(benchmark::State& state) {
  headlessReset();
  platRegisterClass("bench", quietProc);
  PlatWindow* w = platCreateWindow("bench", "bench", kPlatWsOverlapped, 0, 0, 804, 620);
  std::vector<uint32_t> frame = makeFrame();
  // The last field, 1920000, is 800 x 600 pixels x 4 bytes, the same count the benchmark reports
  // as bytes processed.
  PlatBitmapInfo info{800, -600, 1, 32, 0, 1920000};
  for (auto _ : state) {
    // The device context is taken and released inside the loop, so that pair is part of each timed
    // frame.
    PlatDC* dc = platGetDC(w);
    benchmark::DoNotOptimize(
        platStretchDIBits(dc, 0, 0, 800, 600, 0, 0, 800, 600, frame.data(), &info));
    platReleaseDC(w, dc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1920000);
}
BENCHMARK(BM_WindowedFrameCopy);

void BM_FrameMemcpyReference(benchmark::State& state) {
  std::vector<uint32_t> frame = makeFrame();
  std::vector<uint32_t> out(frame.size());
  for (auto _ : state) {
    std::memcpy(out.data(), frame.data(), 1920000);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1920000);
}
BENCHMARK(BM_FrameMemcpyReference);

std::string le(uint32_t v, int bytes) {
  std::string s;
  // Little-endian, low byte first: le(44100, 4) gives 0x44 0xAC 0x00 0x00.
  for (int i = 0; i < bytes; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// One second of 16-bit stereo at 44100 per second, with a chunk to skip.
std::string makeWav() {
  // Format 1, 2 channels, 44100 per second, 176400 bytes per second (44100 x 2 channels x 2
  // bytes), blocks of 4 bytes, 16 bits.
  std::string fmt = le(1, 2) + le(2, 2) + le(44100, 4) + le(176400, 4) + le(4, 2) + le(16, 2);
  std::string data(176400, '\x11');
  // The four-byte LIST chunk sits between fmt and data, so the reader has to step over a chunk it
  // does not use.
  std::string body = std::string("WAVE") + "fmt " + le(16, 4) + fmt + "LIST" + le(4, 4) + "INFO" +
                     "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
  // The RIFF size counts everything after its own 8-byte header, that is the whole body starting
  // at WAVE.
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

void BM_LoadWavOneSecond(benchmark::State& state) {
  headlessReset();
  SoundBank bank;
  ktInitDirectSound(bank, nullptr);
  std::string wav = makeWav();
  for (auto _ : state) {
    // Opened and closed each iteration so every load starts at the beginning of the memory image.
    PlatRiff* riff = platRiffOpenMemory(wav.data(), wav.size());
    benchmark::DoNotOptimize(LoadWavRiff(bank, &bank.slots[0], riff));
    platRiffClose(riff);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 176400);
  releaseSoundDevice(bank);
}
BENCHMARK(BM_LoadWavOneSecond);

void BM_WavMemcpyReference(benchmark::State& state) {
  std::string wav = makeWav();
  std::vector<char> out(176400);
  for (auto _ : state) {
    std::memcpy(out.data(), wav.data() + 44, out.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 176400);
}
BENCHMARK(BM_WavMemcpyReference);

}  // namespace
