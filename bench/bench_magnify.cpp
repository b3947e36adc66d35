// The magnifier and the splatter effect, each beside a copy of the same
// number of pixels measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tools/datagen/patterns_builder.h"
#include "game/random_source.h"
#include "pictures/effects.h"
#include "pictures/magnifier.h"
#include "pictures/picture_bank.h"

namespace {

// Every benchmark here calls this first; the static flag is set only after the grid is allocated,
// so later calls return at once and the patterns load once per process.
void loadDataSetPatterns() {
  static bool done = false;
  if (done) return;
  const std::string text = patterns::patternsText();
  loadPatternsFromText(gMagnifier, text.data(), text.size());
  allocateMagnifierGrid(gMagnifier);
  done = true;
}

// A sprite-like picture: a ring and a diagonal bar of a few colours on black.
std::vector<uint32_t> sprite(int side) {
  // Starts all zero, so the background is transparent black. For side 50, c = 25 and the ring
  // holds pixels with 156 < d2 < 468 by integer division; the bar covers the three diagonals with
  // |x - y| < 2 and overwrites the ring where they cross.
  std::vector<uint32_t> px(size_t(side) * side, 0);
  const int c = side / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int d2 = (x - c) * (x - c) + (y - c) * (y - c);
      if (d2 < c * c * 3 / 4 && d2 > c * c / 4) px[size_t(y) * side + x] = 0xFF40A0FFu;
      if (std::abs(x - y) < 2) px[size_t(y) * side + x] = 0xFFFFFFFFu;
    }
  }
  return px;
}

void BM_MagnifySmooth(benchmark::State& state) {
  loadDataSetPatterns();
  const int side = int(state.range(0));
  const std::vector<uint32_t> src = sprite(side);
  // The output buffer is sized from magnifyBlockPixels, the same count is passed to magnifyInto,
  // and every iteration reuses it.
  const int64_t pixels = magnifyBlockPixels(side, side);
  std::vector<uint32_t> out(static_cast<size_t>(pixels));
  for (auto _ : state) {
    magnifyInto(gMagnifier, false, side, side, src.data(), out.data(), pixels);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Items are source pixels, side * side, as in the other two size-swept benchmarks, so their
  // rates compare directly.
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_MagnifySmooth)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The bank operation: it also allocates and replaces the slot's twice-size picture.
void BM_BankMagnifySmooth(benchmark::State& state) {
  loadDataSetPatterns();
  const int side = int(state.range(0));
  // The static bank is allocated once and shared by the 50 and 200 runs; initPictureBank and
  // createBlank rebuild slot 300 at each run's size.
  static PictureBank* bank = new PictureBank;
  initPictureBank(*bank);
  createBlank(*bank, 300, side, side);
  const std::vector<uint32_t> src = sprite(side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) setPixel(*bank, 300, x, y, src[size_t(y) * side + x]);
  for (auto _ : state) {
    magnifySmooth(*bank, 300);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_BankMagnifySmooth)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Reference: copying the magnified picture's number of pixels.
void BM_CopyOutputSize(benchmark::State& state) {
  const int side = int(state.range(0));
  // 2 * side - 1 by 2 * side pixels: side 50 gives 99 * 100 = 9900, side 200 gives 399 * 400 =
  // 159600.
  const size_t n = size_t(2 * side - 1) * size_t(2 * side);
  std::vector<uint32_t> a(n, 1), b(n, 0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n * sizeof(uint32_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_CopyOutputSize)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_SplatterInto(benchmark::State& state) {
  loadDataSetPatterns();
  // A different static bank from BM_BankMagnifySmooth's: slot 300 holds the 50 x 50 source and
  // slot 301 the destination.
  static PictureBank* bank = new PictureBank;
  initPictureBank(*bank);
  createBlank(*bank, 300, 50, 50);
  createBlank(*bank, 301, 50, 50);
  const std::vector<uint32_t> src = sprite(50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) setPixel(*bank, 300, x, y, src[size_t(y) * 50 + x]);
  // Seeded before the loop only, so each run starts the sequence from 77 and iterations within a
  // run are not reset to it.
  RandomSource rs;
  Seed(rs, 77.0L);
  for (auto _ : state) {
    splatterInto(*bank, 300, 301, rs);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SplatterInto)->Unit(benchmark::kMicrosecond);

// Reference: copying the sprite's pixels.
void BM_CopySprite(benchmark::State& state) {
  // 2500 = 50 x 50, the pixel count of the splattered sprite.
  std::vector<uint32_t> a(2500, 1), b(2500, 0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), sizeof(uint32_t) * 2500);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopySprite)->Unit(benchmark::kMicrosecond);

}  // namespace
