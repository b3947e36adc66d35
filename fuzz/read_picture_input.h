#pragma once
// Shared by the picture reader fuzz targets: writes the input to a file of the
// given name and reads it back with ktReadPic. Whatever the bytes, the reader
// must refuse (leaving its outputs untouched) or deliver a picture within the
// bound in a block that holds every pixel and the slack.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pictures/picture_bank.h"
#include "pictures/picture_file.h"

// A folder in memory when the machine has one: writing and truncating a file
// on disk for every input would make the disk, not the reader, the bottleneck.
inline const char* scratchFolder() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

inline bool writeInputFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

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
