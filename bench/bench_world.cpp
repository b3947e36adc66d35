// The resource loading and the world drawing per frame, beside a copy of the
// whole frame as the reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "display/display.h"
#include "display/frame_buffer.h"
#include "game/game.h"
#include "game/game_flow.h"
#include "game/game_map.h"
#include "game/random_source.h"
#include "game/world_draw.h"
#include "pictures/draw.h"
#include "pictures/picture_bank.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

bool HaveData() { return fs::exists(fs::path(RU_RUNTIME_DIR) / "data" / "files2d.txt"); }

// The engine started and everything loaded once, in the runtime folder.
Game& LoadedGame() {
  static std::unique_ptr<Game> game;
  if (!game) {
    game = std::make_unique<Game>();
    const fs::path back = fs::current_path();
    fs::current_path(RU_RUNTIME_DIR);
    ktscrHini(gDisplay);
    EngineStartup();
    loadResources(*game);
    NewGame(*game, 1);
    fs::current_path(back);
  }
  return *game;
}

// A view full of tiles: every cell under it holds one of the loaded tiles,
// every light burning.
void MakeDense(Game& game) {
  game.cameraX = 4000;
  game.cameraY = 10000;
  int n = 0;
  for (int r = game.cameraY / 50; r <= game.cameraY / 50 + 13; ++r) {
    for (int c = game.cameraX / 50; c <= game.cameraX / 50 + 17; ++c) {
      int t = 1 + (n++ % 54);
      while (width(gBank, 519 + t) == 0 && t > 1) --t;
      game.tiles[MapIndex(c, r)] = static_cast<uint8_t>(t);
    }
  }
  for (auto& a : game.lights)
    for (auto& b : a)
      for (LightCell& cell : b) cell = LightCell{80, 0};
}

void BM_FrameCopyReference(benchmark::State& state) {
  std::vector<uint32_t> from(kFramePixelCount, 0x11223344u), to(kFramePixelCount);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFramePixelCount * 4);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_FrameCopyReference);

void BM_LoadResources(benchmark::State& state) {
  if (!HaveData()) {
    state.SkipWithError("no generated data set");
    return;
  }
  const fs::path back = fs::current_path();
  fs::current_path(RU_RUNTIME_DIR);
  ktscrHini(gDisplay);
  EngineStartup();
  auto game = std::make_unique<Game>();
  for (auto _ : state) {
    state.PauseTiming();
    initPictureBank(gBank);  // loading never replaces a picture: start empty
    state.ResumeTiming();
    loadResources(*game);
  }
  fs::current_path(back);
}
BENCHMARK(BM_LoadResources)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawWorldStart(benchmark::State& state) {
  if (!HaveData()) {
    state.SkipWithError("no generated data set");
    return;
  }
  Game& game = LoadedGame();
  NewGame(game, 1);
  for (auto _ : state) DrawWorld(game);
}
BENCHMARK(BM_DrawWorldStart)->Unit(benchmark::kMicrosecond);

void BM_DrawWorldDense(benchmark::State& state) {
  if (!HaveData()) {
    state.SkipWithError("no generated data set");
    return;
  }
  Game& game = LoadedGame();
  MakeDense(game);
  for (auto _ : state) DrawWorld(game);
}
BENCHMARK(BM_DrawWorldDense)->Unit(benchmark::kMicrosecond);

void BM_DrawTileLightsDense(benchmark::State& state) {
  if (!HaveData()) {
    state.SkipWithError("no generated data set");
    return;
  }
  Game& game = LoadedGame();
  MakeDense(game);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& a : game.lights)
      for (auto& b : a)
        for (LightCell& cell : b) cell.brightness = 80;
    state.ResumeTiming();
    DrawTileLights(game);
  }
}
BENCHMARK(BM_DrawTileLightsDense)->Unit(benchmark::kMicrosecond);

void BM_DrawLightShafts(benchmark::State& state) {
  static Game* game = new Game();
  AllocateFrameBuffer();
  if (gBank.scratch == nullptr) initPictureBank(gBank);
  SetPlayShafts(*game);
  for (auto _ : state) DrawLightShafts(*game);
}
BENCHMARK(BM_DrawLightShafts)->Unit(benchmark::kMicrosecond);

// One whole play frame at the start of a new game: the world, the squad
// jumping to the mouse, the objects, the weapons, the panel. Dialogs are
// kept closed, so that every frame runs the world step.
void BM_PlayFrame(benchmark::State& state) {
  if (!HaveData()) {
    state.SkipWithError("no generated data set");
    return;
  }
  Game& game = LoadedGame();
  NewGame(game, 1);
  // Save points write into data/: a scratch folder keeps the runtime's own
  // save untouched.
  const fs::path back = fs::current_path();
  const fs::path scratch = fs::temp_directory_path() / "ru_bench_play";
  fs::create_directories(scratch / "data");
  fs::current_path(scratch);
  int frame = 0;
  for (auto _ : state) {
    game.mode = 0;
    // A small circle of the mouse: the squad hops about where it is.
    const int phase = frame++ % 16;
    const int mx = 400 + (phase < 8 ? phase : 16 - phase) * 6;
    UpdateFrame(game, mx, 300 - (phase < 8 ? 20 : 0), 0, phase == 3 ? 1 : 0, 0, 0);
  }
  fs::current_path(back);
  fs::remove_all(scratch);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
