// The display device's bookkeeping, the same for every backend: the device
// and its mode, the primary surface and its lock, and the window's device
// context. Each backend only says what fails and what an unlock shows.
#include "platform/platform_internal.h"

PlatDisplayDevice gDisplayDevice;

bool platDisplayCreate(PlatDisplay** display) {
  if (display == nullptr) return false;
  *display = nullptr;
  if (!platDisplayStepAllowed(kPlatDisplayStepCreate)) return false;
  *display = new PlatDisplay{};
  gDisplayDevice.current = *display;
  return true;
}

// Both backends show the surface in the window whatever the flags ask for.
bool platDisplaySetCooperativeLevel(PlatDisplay* display, PlatWindow* window, uint32_t /*flags*/) {
  if (display == nullptr || !platWindowAlive(window)) return false;
  return platDisplayStepAllowed(kPlatDisplayStepCooperative);
}

bool platDisplaySetMode(PlatDisplay* display, int width, int height, int bitsPerPixel) {
  if (display == nullptr || !platDisplayStepAllowed(kPlatDisplayStepMode)) return false;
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
  if (!platDisplayStepAllowed(kPlatDisplayStepSurface)) return false;
  auto* s = new PlatSurface{};
  s->display = display;
  s->width = display->modeWidth;
  s->height = display->modeHeight;
  s->pitchPixels = s->width + platSurfacePadding();
  s->pixels.assign(static_cast<size_t>(s->pitchPixels) * static_cast<size_t>(s->height), 0u);
  gDisplayDevice.primary = s;
  *surface = s;
  return true;
}

PlatLockResult platSurfaceLock(PlatSurface* surface, void** pixels, int* pitchBytes) {
  if (surface == nullptr || pixels == nullptr || pitchBytes == nullptr) return kPlatLockFailed;
  // A surface whose device was released is lost.
  if (surface->locked || surface->display == nullptr) return kPlatLockFailed;
  const PlatLockResult gate = platSurfaceLockGate();
  if (gate != kPlatLockOk) return gate;
  surface->locked = true;
  *pixels = surface->pixels.data();
  *pitchBytes = surface->pitchPixels * 4;
  return kPlatLockOk;
}

bool platSurfaceUnlock(PlatSurface* surface) {
  if (surface == nullptr || !surface->locked) return false;
  surface->locked = false;
  platSurfaceShow(surface);
  return true;
}

void platSurfaceRelease(PlatSurface* surface) {
  if (surface == nullptr) return;
  if (gDisplayDevice.primary == surface) gDisplayDevice.primary = nullptr;
  delete surface;
}

void platDisplayRelease(PlatDisplay* display) {
  if (display == nullptr) return;
  if (gDisplayDevice.current == display) gDisplayDevice.current = nullptr;
  // A surface of this device that is still held loses its device.
  if (gDisplayDevice.primary != nullptr && gDisplayDevice.primary->display == display)
    gDisplayDevice.primary->display = nullptr;
  delete display;
}

// ---------------------------------------------------------------- windowed frame copy

PlatDC* platGetDC(PlatWindow* window) {
  if (!platWindowAlive(window)) return nullptr;
  gDisplayDevice.dc.window = window;
  return &gDisplayDevice.dc;
}

void platReleaseDC(PlatWindow* /*window*/, PlatDC* dc) {
  if (dc != nullptr) dc->window = nullptr;
}
