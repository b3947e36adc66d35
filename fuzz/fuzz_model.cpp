// Model files of any content: the loader must keep to its stores, and a
// render of whatever it loaded must keep to the grid, the sample buffer and
// the frame.
#include <cstddef>
#include <cstdint>

#include "display/frame_buffer.h"
#include "fuzz_support.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    AllocateFrameBuffer();
    startWorld3D(gWorld3D, gVoxelRenderer);
    started = true;
  }
  static ScratchFile file("fuzz_model", ".b26");
  if (!writeInputFile(file.path.c_str(), data, size)) return 0;
  reset3D(gWorld3D);
  // Two objects from the same file, the second blended into the first, as the
  // program does with its wheel.
  const int a = loadModel(gWorld3D, file.path.c_str());
  const int b = loadModel(gWorld3D, file.path.c_str());
  // Blending and rendering cost far more than loading; one input in eight goes
  // on to them, so that the reader sees many more inputs.
  if (size % 8 != 0) return 0;
  // A weighted step walks every vertex of both objects, up to the whole store;
  // most inputs blend with the plain copy only.
  blendObject(gWorld3D, a, b, b, size % 32 == 0 ? 1 : 0);
  setObjectVisible(gWorld3D, a, -1);
  moveObject(gWorld3D, a, 1, 1800);
  // The grid size comes from the input's length so that small and large grids
  // both get their share.
  const int grid = 25 + int(size % 51);
  setRenderParams(gVoxelRenderer, 18, 0, 2, grid, 113, 30, -5, 15, 31, 31, 31);
  setObjectShade(gWorld3D, gVoxelRenderer, a, int(size % 11), int(size & 1), int(size & 2));
  renderToFrame(gVoxelRenderer, gWorld3D, 790 - int(size % 40), 590 - int(size % 30), 60);
  return 0;
}
