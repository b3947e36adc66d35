// Headless display device: the primary surface is a block of memory that
// tests and the runner read back; the windowed frame copy writes the window's
// client-area picture.
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform_internal.h"

struct PlatDisplay {
  uint32_t cooperativeFlags;
  int modeWidth;
  int modeHeight;
};

struct PlatSurface {
  PlatDisplay* display;
  std::vector<uint32_t> pixels;
  int width;
  int height;
  int pitchPixels;
  bool locked;
};

struct PlatDC {
  PlatWindow* window;
};

namespace {

struct DisplayWorld {
  PlatDisplay* current;   // the device not yet released, if any
  PlatSurface* primary;   // the primary surface not yet released, if any
  int padding;
  int stillDrawing;
  int unlocks;
  PlatDC dc;
};

DisplayWorld gDisplay;

}  // namespace

void headlessResetDisplay() {
  // Objects the engine still holds stay allocated; they are only forgotten.
  gDisplay = DisplayWorld{};
}

void headlessSetSurfacePadding(int pixels) {
  gDisplay.padding = pixels < 0 ? 0 : (pixels > 64 ? 64 : pixels);
}

void headlessSetLockStillDrawing(int count) { gDisplay.stillDrawing = count < 0 ? 0 : count; }

bool platDisplayCreate(PlatDisplay** display) {
  if (display == nullptr) return false;
  *display = nullptr;
  if (headlessFailing(kFailDisplayCreate)) return false;
  *display = new PlatDisplay{};
  gDisplay.current = *display;
  return true;
}

bool platDisplaySetCooperativeLevel(PlatDisplay* display, PlatWindow* window, uint32_t flags) {
  if (display == nullptr || !platWindowAlive(window)) return false;
  if (headlessFailing(kFailDisplayCooperative)) return false;
  display->cooperativeFlags = flags;
  return true;
}

bool platDisplaySetMode(PlatDisplay* display, int width, int height, int bitsPerPixel) {
  if (display == nullptr || headlessFailing(kFailDisplayMode)) return false;
  if (bitsPerPixel != 32 || width < 1 || height < 1 || width > kPlatMaxSide ||
      height > kPlatMaxSide)
    return false;
  display->modeWidth = width;
  display->modeHeight = height;
  return true;
}

bool platDisplayCreatePrimary(PlatDisplay* display, PlatSurface** surface) {
  if (surface == nullptr) return false;
  *surface = nullptr;
  if (display == nullptr || display->modeWidth == 0) return false;
  if (headlessFailing(kFailDisplaySurface)) return false;
  auto* s = new PlatSurface{};
  s->display = display;
  s->width = display->modeWidth;
  s->height = display->modeHeight;
  s->pitchPixels = s->width + gDisplay.padding;
  s->pixels.assign(static_cast<size_t>(s->pitchPixels) * static_cast<size_t>(s->height), 0u);
  gDisplay.primary = s;
  *surface = s;
  return true;
}

PlatLockResult platSurfaceLock(PlatSurface* surface, void** pixels, int* pitchBytes) {
  if (surface == nullptr || pixels == nullptr || pitchBytes == nullptr) return kPlatLockFailed;
  // A surface whose device was released is lost.
  if (surface->locked || surface->display == nullptr) return kPlatLockFailed;
  if (gDisplay.stillDrawing > 0) {
    gDisplay.stillDrawing--;
    return kPlatLockStillDrawing;
  }
  if (headlessFailing(kFailSurfaceLock)) return kPlatLockFailed;
  surface->locked = true;
  *pixels = surface->pixels.data();
  *pitchBytes = surface->pitchPixels * 4;
  return kPlatLockOk;
}

bool platSurfaceUnlock(PlatSurface* surface) {
  if (surface == nullptr || !surface->locked) return false;
  surface->locked = false;
  gDisplay.unlocks++;
  return true;
}

void platSurfaceRelease(PlatSurface* surface) {
  if (surface == nullptr) return;
  if (gDisplay.primary == surface) gDisplay.primary = nullptr;
  delete surface;
}

void platDisplayRelease(PlatDisplay* display) {
  if (display == nullptr) return;
  if (gDisplay.current == display) gDisplay.current = nullptr;
  // A surface of this device that is still held loses its device.
  if (gDisplay.primary != nullptr && gDisplay.primary->display == display)
    gDisplay.primary->display = nullptr;
  delete display;
}

HeadlessSurfaceView headlessPrimarySurface() {
  const PlatSurface* s = gDisplay.primary;
  if (s == nullptr) return HeadlessSurfaceView{nullptr, 0, 0, 0};
  return HeadlessSurfaceView{s->pixels.data(), s->width, s->height, s->pitchPixels};
}

HeadlessSurfaceView headlessWindowClient() {
  int w = 0, h = 0;
  const uint32_t* p = headlessClientBuffer(&w, &h);
  if (p == nullptr) return HeadlessSurfaceView{nullptr, 0, 0, 0};
  return HeadlessSurfaceView{p, w, h, w};
}

int headlessDisplayModeWidth() { return gDisplay.current ? gDisplay.current->modeWidth : 0; }
int headlessDisplayModeHeight() { return gDisplay.current ? gDisplay.current->modeHeight : 0; }
int headlessSurfaceUnlocks() { return gDisplay.unlocks; }

// ---------------------------------------------------------------- windowed frame copy

PlatDC* platGetDC(PlatWindow* window) {
  if (!platWindowAlive(window)) return nullptr;
  gDisplay.dc.window = window;
  return &gDisplay.dc;
}

void platReleaseDC(PlatWindow* /*window*/, PlatDC* dc) {
  if (dc != nullptr) dc->window = nullptr;
}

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
