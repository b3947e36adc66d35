#pragma once
// Shared by the picture reader fuzz targets: reads the input file back with
// ktReadPic. Whatever the bytes, the reader must refuse (leaving its outputs
// untouched) or deliver a picture within the bound in a block that holds
// every pixel and the slack.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"

inline void readAndCheckPicture(const char* path) {
  uint32_t* pixels = nullptr;
  int32_t w = -1, h = -1;
  const int result = ktReadPic(path, &pixels, &w, &h);
  if (result == 0) {
    if (pixels != nullptr || w != -1 || h != -1) std::abort();
    return;
  }
  if (result != 4 || pixels == nullptr) std::abort();
  if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide ||
      int64_t(w) * h > kMaxPicturePixels)
    std::abort();
  // Touch the last pixel and the last byte of the slack; ASan checks both.
  volatile uint32_t last = pixels[int64_t(w) * h - 1];
  volatile uint8_t slack = reinterpret_cast<uint8_t*>(pixels)[pictureBlockBytes(w, h) - 1];
  (void)last;
  (void)slack;
  std::free(pixels);
}
