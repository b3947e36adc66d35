// Texture files of any content: the loader must keep to the working picture,
// the magnified block, the byte planes and the texel store, and the palette
// and texel lookups must stay inside what was loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "pictures/magnifier.h"
#include "render3d/voxel_renderer.h"
#include "render3d/world3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile file("fuzz_texture", ".kt1");
  static bool started = false;
  if (!started) {
    allocateMagnifierGrid(gMagnifier);
    startWorld3D(gWorld3D, gVoxelRenderer);
    started = true;
  }
  // Most inputs have their sides cut to 0 ... 31 (sign kept), so that runs
  // are quick; one in 32 keeps whatever sides it declares.
  static std::string bytes;
  bytes.assign(reinterpret_cast<const char*>(data), size);
  if (size % 32 != 0) {
    for (size_t low = 0; low < 4 && low < size; low += 2) {
      const bool negative = low + 1 < size && (uint8_t(bytes[low + 1]) & 0x80) != 0;
      if (low + 1 < size) bytes[low + 1] = char(negative ? 0xFF : 0x00);
      if (!negative) bytes[low] = char(uint8_t(bytes[low]) & 0x1F);
    }
  }
  if (!writeInputFile(file.path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                      bytes.size())) {
    return 0;
  }
  reset3D(gWorld3D);
  // Magnification (the magnifier has fuzzing of its own) only for small
  // pictures as written, which keeps the runs quick.
  const auto side = [](size_t at) {
    return int16_t((at < bytes.size() ? uint8_t(bytes[at]) : 0) |
                   (at + 1 < bytes.size() ? uint8_t(bytes[at + 1]) : 0) << 8);
  };
  const int w = side(0), h = side(2);
  const int magnify = int64_t(w) * h <= 1024 ? 1 : 0;
  // A second load behind the first, so that texel indices do not start at 0.
  loadMaterial(gWorld3D, file.path.c_str(), 0, magnify & int(size), 1, 1000);
  loadMaterial(gWorld3D, file.path.c_str(), 98, magnify & int(~size), 0, int(size));
  rebuildPalette(gVoxelRenderer, gWorld3D);
  int sum = 0;
  for (int32_t i = -3; i < 40; ++i) {
    sum += paletteNumberAt(gVoxelRenderer, gWorld3D, 0, gWorld3D.textures[98].word[kTexFirst] + i * 97);
    sum += paletteNumberAt(gVoxelRenderer, gWorld3D, 98, i * 1013);
  }
  return sum < 0 ? 1 : 0;
}
