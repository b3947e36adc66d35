// Headless display device: the primary surface is a block of memory that
// tests and the runner read back; the windowed frame copy writes the window's
// client-area picture. Any step can be made to fail, and locks can be made to
// find the surface busy.
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform_internal.h"

namespace {

struct DisplayWorld {
  int padding;
  int stillDrawing;
  int unlocks;
};

DisplayWorld gDisplay;

}  // namespace

void headlessResetDisplay() {
  // Objects the engine still holds stay allocated; they are only forgotten.
  gDisplay = DisplayWorld{};
  gDisplayDevice = PlatDisplayDevice{};
}

void headlessSetSurfacePadding(int pixels) {
  gDisplay.padding = pixels < 0 ? 0 : (pixels > 64 ? 64 : pixels);
}

void headlessSetLockStillDrawing(int count) { gDisplay.stillDrawing = count < 0 ? 0 : count; }

// ---------------------------------------------------------------- the device's hooks

bool platDisplayStepAllowed(PlatDisplayStep step) {
  switch (step) {
    case kPlatDisplayStepCreate: return !headlessFailing(kFailDisplayCreate);
    case kPlatDisplayStepCooperative: return !headlessFailing(kFailDisplayCooperative);
    case kPlatDisplayStepMode: return !headlessFailing(kFailDisplayMode);
    case kPlatDisplayStepSurface: return !headlessFailing(kFailDisplaySurface);
  }
  return false;
}

int platSurfacePadding() { return gDisplay.padding; }

PlatLockResult platSurfaceLockGate() {
  if (gDisplay.stillDrawing > 0) {
    gDisplay.stillDrawing--;
    return kPlatLockStillDrawing;
  }
  return headlessFailing(kFailSurfaceLock) ? kPlatLockFailed : kPlatLockOk;
}

void platSurfaceShow(const PlatSurface* /*surface*/) { gDisplay.unlocks++; }

// ---------------------------------------------------------------- read back

HeadlessSurfaceView headlessPrimarySurface() {
  const PlatSurface* s = gDisplayDevice.primary;
  if (s == nullptr) return HeadlessSurfaceView{nullptr, 0, 0, 0};
  return HeadlessSurfaceView{s->pixels.data(), s->width, s->height, s->pitchPixels};
}

HeadlessSurfaceView headlessWindowClient() {
  int w = 0, h = 0;
  const uint32_t* p = headlessClientBuffer(&w, &h);
  if (p == nullptr) return HeadlessSurfaceView{nullptr, 0, 0, 0};
  return HeadlessSurfaceView{p, w, h, w};
}

int headlessDisplayModeWidth() {
  return gDisplayDevice.current ? gDisplayDevice.current->modeWidth : 0;
}
int headlessDisplayModeHeight() {
  return gDisplayDevice.current ? gDisplayDevice.current->modeHeight : 0;
}
int headlessSurfaceUnlocks() { return gDisplay.unlocks; }

// ---------------------------------------------------------------- windowed frame copy

int platStretchDIBits(PlatDC* dc, int dstX, int dstY, int dstWidth, int dstHeight, int srcX,
                      int srcY, int srcWidth, int srcHeight, const void* bits,
                      const PlatBitmapInfo* info) {
  if (dc == nullptr || !platWindowAlive(dc->window)) return 0;
  if (headlessFailing(kFailStretchCopy)) return 0;
  int w = 0, h = 0;
  uint32_t* client = headlessClientBuffer(&w, &h);
  if (client == nullptr) return 0;
  return platStretchInto(client, w, h, w, dstX, dstY, dstWidth, dstHeight, srcX, srcY, srcWidth,
                         srcHeight, bits, info);
}
