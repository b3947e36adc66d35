#include "display/frame_buffer.h"

#include <cstdlib>

uint32_t* gFrameBuffer = nullptr;

void AllocateFrameBuffer() {
  if (gFrameBuffer != nullptr) return;
  // Zeroed: the enlargement grid must start cleared, and a black frame is the
  // natural first picture. Owned for the whole run, never freed.
  gFrameBuffer = static_cast<uint32_t*>(std::calloc(kFrameBlockBytes, 1));
  if (gFrameBuffer == nullptr) std::abort();
}
