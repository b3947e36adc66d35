// Texture files of any content: the loader must keep to the working picture,
// the magnified block, the byte planes and the texel store, and the palette
// and texel lookups must stay inside what was loaded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "pictures/magnifier.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

namespace {

const std::string& scratchPath() {
  static const std::string path = "/tmp/ru_fuzz_texture_" + std::to_string(getpid()) + ".kt1";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    allocateMagnifierGrid(gMagnifier);
    startWorld3D(gWorld3D, gVoxelRenderer);
    started = true;
  }
  {
    std::ofstream out(scratchPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  reset3D(gWorld3D);
  // A second load behind the first, so that texel indices do not start at 0.
  loadMaterial(gWorld3D, scratchPath().c_str(), 0, int(size & 1), 1, 1000);
  loadMaterial(gWorld3D, scratchPath().c_str(), 98, int(~size & 1), 0, int(size));
  rebuildPalette(gVoxelRenderer, gWorld3D);
  int sum = 0;
  for (int32_t i = -3; i < 40; ++i) {
    sum += paletteNumberAt(gVoxelRenderer, gWorld3D, 0, gWorld3D.textures[98].word[kTexFirst] + i * 97);
    sum += paletteNumberAt(gVoxelRenderer, gWorld3D, 98, i * 1013);
  }
  return sum < 0 ? 1 : 0;
}
