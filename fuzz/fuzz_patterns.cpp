// The magnifier pattern file: any text is read into the pattern table, and a
// small picture made from the same bytes is then magnified in every mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pictures/magnifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadPatternsFromText(gMagnifier, reinterpret_cast<const char*>(data), size);

  const int w = 1 + (size > 0 ? data[size - 1] % 14 : 0);
  const int h = 1 + (size > 1 ? data[size - 2] % 14 : 0);
  // Few colours, so that masks find equal and near neighbours.
  static const uint32_t kColours[8] = {0,           0xFFFFFFFFu, 0xFF808080u, 0xFF8A8A7Au,
                                       0x40102030u, 0xFF000000u, 0x00000001u, 0xF5808080u};
  std::vector<uint32_t> picture(size_t(w) * size_t(h));
  for (size_t i = 0; i < picture.size(); ++i) {
    picture[i] = size > 0 ? kColours[data[(i * 7) % size] & 7] : 0;
  }

  const int64_t needed = (2 * int64_t(w) - 1) * 2 * h + 1;
  std::vector<uint32_t> block(static_cast<size_t>(needed));
  magnifyInto(gMagnifier, true, w, h, picture.data(), block.data(), needed);
  magnifyInto(gMagnifier, false, w, h, picture.data(), block.data(), needed);
  uint32_t* into = block.data();
  magnify(gMagnifier, kMagnifyExactInto, w, h, picture.data(), &into, needed);
  uint32_t* out = nullptr;
  if (magnify(gMagnifier, kMagnifyTolerant, w, h, picture.data(), &out)) std::free(out);
  return 0;
}
