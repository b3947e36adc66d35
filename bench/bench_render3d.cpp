// Speed of the 3D renderer on the program's own scene (the generated data
// set): one renderToFrame of the five models at G = 60 with each of the two
// light settings, and the whole renderModelPictures (fifty pictures, a
// hundred renders). The reference is a copy of the whole frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "display/frame_buffer.h"
#include "pictures/draw.h"
#include "pictures/magnifier.h"
#include "pictures/picture_bank.h"
#include "render3d/model_pictures.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

namespace {

// Starts the engine parts the renderer needs, inside the runtime folder.
bool startEngine() {
  static bool ok = [] {
    const std::filesystem::path runtime = RU_RUNTIME_DIR;
    if (!std::filesystem::exists(runtime / "data/numi/3dktw88f.b26")) return false;
    std::filesystem::current_path(runtime);
    AllocateFrameBuffer();
    initPictureBank(gBank);
    loadB(gMagnifier, "data/sys/hrm.000");
    startWorld3D(gWorld3D, gVoxelRenderer);
    return true;
  }();
  return ok;
}

// The scene of the first wheel, half turned.
void buildScene() {
  World3D& w = gWorld3D;
  reset3D(w);
  setObjectVisible(w, loadModel(w, "data/numi/3dktw88f.b26"), -1);
  setObjectVisible(w, loadModel(w, "data/numi/3dktw88f.b26"), 0);
  setObjectVisible(w, loadModel(w, "data/numi/3dktw88f.b27"), 0);
  setObjectVisible(w, loadModel(w, "data/numi/3dktw88f.b32"), -1);
  setObjectVisible(w, loadModel(w, "data/numi/3dktw88f.b31"), -1);
  loadMaterial(w, "data/numi/mat0.kt1", 0, 1, 1, 1000);
  loadMaterial(w, "data/numi/mat1.kt1", 1, 1, 1, 1000);
  loadMaterial(w, "data/numi/met00.kt1", 2, 0, 0, 1000);
  for (int i = 0; i < 5; ++i) moveObject(w, i, 1, 1800);
  blendObject(w, 0, 1, 2, 10);
}

void BM_RenderSceneBacklit(benchmark::State& state) {
  if (!startEngine()) return state.SkipWithError("no generated data set");
  buildScene();
  setObjectVisible(gWorld3D, 4, -1);
  setRenderParams(gVoxelRenderer, 18, 0, 2, 60, 113, 30, 31, 30, 31, 31, 31);
  setObjectShade(gWorld3D, gVoxelRenderer, 0, 1, 0, 0);
  setObjectShade(gWorld3D, gVoxelRenderer, 3, 10, 0, -1);
  for (auto _ : state) {
    renderToFrame(gVoxelRenderer, gWorld3D, 0, 0, 60);
    benchmark::DoNotOptimize(gFrameBuffer[30 * kFrameWidth + 30]);
  }
  state.counters["voxels"] = gVoxelRenderer.voxelCount + 1;
  state.counters["groups"] = gVoxelRenderer.groupCount + 1;
}
BENCHMARK(BM_RenderSceneBacklit)->Unit(benchmark::kMillisecond);

void BM_RenderSceneFrontLit(benchmark::State& state) {
  if (!startEngine()) return state.SkipWithError("no generated data set");
  buildScene();
  setObjectVisible(gWorld3D, 4, 0);
  setRenderParams(gVoxelRenderer, 7, 0, 1, 60, 113, 30, -5, 15, 31, 31, 31);
  setObjectShade(gWorld3D, gVoxelRenderer, 0, 9, 0, 0);
  setObjectShade(gWorld3D, gVoxelRenderer, 3, 10, 0, 0);
  for (auto _ : state) {
    renderToFrame(gVoxelRenderer, gWorld3D, 0, 0, 60);
    benchmark::DoNotOptimize(gFrameBuffer[30 * kFrameWidth + 30]);
  }
  state.counters["voxels"] = gVoxelRenderer.voxelCount + 1;
}
BENCHMARK(BM_RenderSceneFrontLit)->Unit(benchmark::kMillisecond);

void BM_RenderModelPictures(benchmark::State& state) {
  if (!startEngine()) return state.SkipWithError("no generated data set");
  for (auto _ : state) {
    renderModelPictures();
    benchmark::DoNotOptimize(pixel(gBank, 899, 15, 15));
  }
}
BENCHMARK(BM_RenderModelPictures)->Unit(benchmark::kMillisecond);

// Reference: one copy of the 800 x 600 frame.
void BM_ReferenceFrameCopy(benchmark::State& state) {
  AllocateFrameBuffer();
  std::vector<uint32_t> copy(kFramePixelCount);
  for (auto _ : state) {
    std::memcpy(copy.data(), gFrameBuffer, sizeof(uint32_t) * kFramePixelCount);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_ReferenceFrameCopy)->Unit(benchmark::kMillisecond);

}  // namespace
