// Drawing speed, each figure beside a reference from the same run: the
// straight draw of a 50 x 50 sprite in its three blend modes beside SDL's own
// alpha blit of the same sprite, clearScreen beside a memset of the frame,
// the transformed draws, a dialog-sized text box, the magnifier and the
// splatter effect.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "display/frame_buffer.h"
#include "game/random_source.h"
#include "pictures/draw.h"
#include "pictures/effects.h"
#include "pictures/magnifier.h"
#include "pictures/picture_bank.h"
#include "pictures/text.h"

#ifdef RU_HAVE_SDL
#include "platform/reference/sdl_blit.h"
#endif

namespace {

constexpr int kSprite = 1;
constexpr int kFont = 2;
constexpr int kTile = 3;
constexpr int kBig = 4;
constexpr int kSplatter = 5;
constexpr int kSide = 50;

// A game-like sprite: a bright disc, a half-transparent rim, transparent
// black around it.
uint32_t spritePixel(int x, int y) {
  const int d2 = (x - 25) * (x - 25) + (y - 25) * (y - 25);
  if (d2 >= 24 * 24) return 0;
  const uint32_t a = d2 < 20 * 20 ? 255u : uint32_t(255 - (d2 - 400) / 1);
  return (a > 255 ? 0u : a) << 24 | uint32_t(100 + 3 * x) << 16 | uint32_t(60 + 3 * y) << 8 | 180u;
}

// Synthetic magnifier patterns for when the generated data set is absent:
// each pattern needs a few neighbours and sweeps a small wedge.
std::string syntheticPatterns() {
  std::ostringstream s;
  for (int k = 0; k <= 100; ++k) {
    const int a = 15 + k % 7, b = 21 + k % 5;
    s << a << ' ' << 21 << ' ' << b << ' ' << 27 << ' ' << 27 << ' ' << a << ' ' << 27 << ' ' << b << ' ';
  }
  for (int k = 0; k <= 100; ++k)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 7; ++col) {
        const bool set = (row == 3 && col == 3) || ((row * 7 + col + k) % 11 == 0 && k != 100);
        s << (set ? 1 : 0) << ' ';
      }
  return s.str();
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  AllocateFrameBuffer();
  initPictureBank(gBank);
  createBlank(gBank, kSprite, kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) setPixel(gBank, kSprite, x, y, spritePixel(x, y));
  // A 16-pixel font of 40 glyphs for map 2.
  createBlank(gBank, kFont, 16 * 40, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 * 40; ++x)
      if ((x * 7 + y * 3) % 5 < 2) setPixel(gBank, kFont, x, y, 0xFFE0E0E0u);
  createBlank(gBank, kTile, kSide, kSide);
  copyPixels(gBank, kTile, kSprite);
  createBlank(gBank, kBig, 200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) setPixel(gBank, kBig, x, y, spritePixel(x / 4, y / 4));
  createBlank(gBank, kSplatter, kSide, kSide);

  const std::string generated = std::string(RU_RUNTIME_DIR) + "/data/sys/hrm.000";
  if (std::ifstream(generated).good()) {
    loadB(gMagnifier, generated.c_str());
  } else {
    const std::string text = syntheticPatterns();
    loadPatternsFromText(gMagnifier, text.data(), text.size());
    allocateMagnifierGrid(gMagnifier);
  }
  Seed(gRandom, 1313.0L);
}

void drawInMode(benchmark::State& state, int blend) {
  setUp();
  clearScreen(0xFF203040u);
  setBlend(gBank, blend);
  for (auto _ : state) {
    draw(gBank, kSprite, 100, 100);
    benchmark::ClobberMemory();
  }
  resetBlend(gBank);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_DrawAlpha(benchmark::State& state) { drawInMode(state, 255); }
void BM_DrawAdditive(benchmark::State& state) { drawInMode(state, -1); }
void BM_DrawOpaque(benchmark::State& state) { drawInMode(state, -2); }
BENCHMARK(BM_DrawAlpha);
BENCHMARK(BM_DrawAdditive);
BENCHMARK(BM_DrawOpaque);

#ifdef RU_HAVE_SDL
// Reference: SDL's software blit of the same 32-bit sprite with alpha
// blending onto an 800 x 600 surface of the same pixel format.
void BM_SdlBlitAlpha(benchmark::State& state) {
  setUp();
  PlatReferenceBlit* blit = platReferenceBlitCreate(gBank.slots[kSprite].pixels, kSide, 0xFF203040u);
  if (blit == nullptr) {
    state.SkipWithError("SDL surfaces");
    return;
  }
  for (auto _ : state) {
    platReferenceBlitRun(blit, 100, 100);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  platReferenceBlitDestroy(blit);
}
BENCHMARK(BM_SdlBlitAlpha);
#endif

// Black (one repeated byte) and opaque black (four different bytes).
void BM_ClearScreen(benchmark::State& state) {
  setUp();
  const uint32_t colour = uint32_t(state.range(0));
  for (auto _ : state) {
    clearScreen(colour);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearScreen)->Arg(0)->Arg(0xFF000000);

// Reference: a memset of the frame.
void BM_MemsetFrame(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    std::memset(gFrameBuffer, 0, size_t(kFramePixelCount) * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetFrame);

void BM_DrawRotated(benchmark::State& state) {
  setUp();
  clearScreen(0xFF203040u);
  int angle = 0;
  for (auto _ : state) {
    drawRotated(gBank, kSprite, 300, 300, angle);
    angle = (angle + 7) % 360;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawRotated);

void BM_DrawQuad(benchmark::State& state) {
  setUp();
  clearScreen(0xFF203040u);
  for (auto _ : state) {
    drawQuad(gBank, kSprite, 300, 300, 360, 310, 290, 350, 355, 365, -1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawQuad);

void BM_DrawTextBoxDialog(benchmark::State& state) {
  setUp();
  clearScreen(0xFF203040u);
  const char* text =
      "The squad reaches the old pumping station. Its doors are shut and the "
      "lights flicker on the walls. Somewhere below, water is running. Do you "
      "want to go down the shaft now, or rest first and look for another way "
      "around the machines? 3 items found. Energy 75.";
  for (auto _ : state) {
    drawTextBox(gBank, text, 150, 180, 650, 420, kFont, 1, 2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawTextBoxDialog);

void BM_MagnifySmoothTile(benchmark::State& state) {
  setUp();
  for (auto _ : state) magnifySmooth(gBank, kTile);
}
BENCHMARK(BM_MagnifySmoothTile)->Unit(benchmark::kMillisecond);

void BM_MagnifySmooth200(benchmark::State& state) {
  setUp();
  for (auto _ : state) magnifySmooth(gBank, kBig);
}
BENCHMARK(BM_MagnifySmooth200)->Unit(benchmark::kMillisecond);

void BM_SplatterInto(benchmark::State& state) {
  setUp();
  for (auto _ : state) splatterInto(gBank, kSprite, kSplatter, gRandom);
}
BENCHMARK(BM_SplatterInto)->Unit(benchmark::kMillisecond);

}  // namespace
