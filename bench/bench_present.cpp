// Cost of each presentation path per frame, beside a plain memcpy of the
// frame in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/display.h"
#include "display/present.h"
#include "shell/settings.h"

namespace {

// A frame with some structure, and a screen of the given size.
struct Setup {
  std::vector<uint32_t> screen;
  ScreenTarget target;
  // Settings are written before ktscrHini so the display starts at this size and fullscreen; the
  // frame gets varied values with the top byte cleared, and the target describes the packed x by y
  // screen buffer.
  Setup(int x, int y) : screen(size_t(x) * y) {
    gSettings.resolutionX = x;
    gSettings.resolutionY = y;
    gSettings.windowed = 0;
    ktscrHini(gDisplay);
    for (int i = 0; i < kFramePixelCount; ++i) {
      gFrameBuffer[i] = uint32_t(i * 2654435761u) & 0x00FFFFFFu;
    }
    target = {screen.data(), x, y, x};
  }
};

void BM_MemcpyFrame(benchmark::State& state) {
  Setup s(800, 600);
  for (auto _ : state) {
    std::memcpy(s.screen.data(), gFrameBuffer, kFramePixelCount * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame);

void BM_Original(benchmark::State& state) {
  Setup s(800, 600);
  // With adjusted = 1 a colour adjustment is set before timing; adjusted = 0 presents with
  // whatever ktscrHini left in place.
  if (state.range(0) != 0) SetColourAdjust(gDisplay, 8, 300);
  for (auto _ : state) {
    presentOriginal(gDisplay, s.target);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Original)->Arg(0)->Arg(1)->ArgName("adjusted");

// Reduction to 640 x 480: forced refresh every frame (arg 1) or an unchanged
// frame (arg 0).
void BM_Reduce640(benchmark::State& state) {
  Setup s(640, 480);
  // One untimed call first, so the timed calls see the display state it leaves behind.
  presentLowerOrMixed(gDisplay, s.target, 640, 480);
  for (auto _ : state) {
    // Reset every iteration: refresh = 1 sets the countdown to 0, refresh = 0 sets it to 200, so
    // each timed call starts from the same value.
    gDisplay.refreshCountdown = state.range(0) != 0 ? 0 : 200;
    presentLowerOrMixed(gDisplay, s.target, 640, 480);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Reduce640)->Arg(1)->Arg(0)->ArgName("refresh");

void BM_Centred1024(benchmark::State& state) {
  Setup s(1024, 768);
  presentHigherDirect(gDisplay, s.target, 1024, 768);
  // Set after the untimed first call, so every timed call starts with this countdown.
  gDisplay.borderCountdown = 200;
  for (auto _ : state) {
    presentHigherDirect(gDisplay, s.target, 1024, 768);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Centred1024);

void BM_Doubled1600(benchmark::State& state) {
  Setup s(1600, 1200);
  // No untimed first call here: the first timed iteration includes whatever the first call does.
  for (auto _ : state) {
    presentHigherDirect(gDisplay, s.target, 1600, 1200);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Doubled1600);

void BM_Smoothing1920(benchmark::State& state) {
  Setup s(1920, 1080);
  // Set before the untimed first call; refreshCountdown is then reset each iteration as in
  // BM_Reduce640.
  gDisplay.smoothing = -1;
  presentSmoothing(gDisplay, s.target, 1920, 1080);
  for (auto _ : state) {
    gDisplay.refreshCountdown = state.range(0) != 0 ? 0 : 200;
    presentSmoothing(gDisplay, s.target, 1920, 1080);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Smoothing1920)->Arg(1)->Arg(0)->ArgName("refresh");

}  // namespace
