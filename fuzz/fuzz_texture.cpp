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
  {
    // Seven inputs in eight have their sides cut to 0 ... 127 (sign kept), so
    // that most runs are quick; the eighth keeps whatever sides it declares.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size % 8 != 0 && size >= 4) {
      bytes[1] = char(uint8_t(bytes[1]) & 0x80 ? 0xFF : 0x00);
      bytes[3] = char(uint8_t(bytes[3]) & 0x80 ? 0xFF : 0x00);
      if (!(uint8_t(bytes[1]) & 0x80)) bytes[0] = char(uint8_t(bytes[0]) & 0x7F);
      if (!(uint8_t(bytes[3]) & 0x80)) bytes[2] = char(uint8_t(bytes[2]) & 0x7F);
    }
    if (!writeInputFile(file.path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                        bytes.size())) {
      return 0;
    }
  }
  reset3D(gWorld3D);
  // Magnification (the magnifier has fuzzing of its own) only for small
  // pictures, which keeps the runs quick.
  const int w = size >= 2 ? int16_t(data[0] | data[1] << 8) : 0;  // as declared
  const int h = size >= 4 ? int16_t(data[2] | data[3] << 8) : 0;
  const int magnify = int64_t(w) * h <= 4096 ? 1 : 0;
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
