// SDL backend: what the display device shows, and the windowed frame copy
// (the device's bookkeeping is shared, in platform/display_device.cpp). There is no
// real mode switch: the display mode is the size of the primary surface, a
// block of memory that each unlock brings to the full-screen window, scaled
// to fit the desktop with its aspect kept. The windowed copy goes 1:1 into
// the client area.
#include <vector>

#include "platform/platform_internal.h"
#include "platform/sdl/sdl_internal.h"

namespace {

struct DisplayState {
  SDL_Texture* texture;
  int textureWidth;
  int textureHeight;
  bool hasPicture;
  std::vector<uint32_t> client;  // the windowed client area
  int clientWidth;
  int clientHeight;
};

DisplayState gState;

// Renders the texture (holding the last picture) and shows it.
void present() {
  SDL_Renderer* r = sdlRenderer();
  if (r == nullptr || gState.texture == nullptr) return;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_Rect dst{0, 0, gState.textureWidth, gState.textureHeight};
  if (sdlWindowIsPopup()) {
    dst = sdlFitRect(gState.textureWidth, gState.textureHeight);
    // The renderer may count more pixels than the window (high density).
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdlWindow(), &ww, &wh);
    SDL_GetRendererOutputSize(r, &ow, &oh);
    if (ww > 0 && wh > 0 && (ow != ww || oh != wh)) {
      dst.x = dst.x * ow / ww;
      dst.w = dst.w * ow / ww;
      dst.y = dst.y * oh / wh;
      dst.h = dst.h * oh / wh;
    }
  }
  SDL_RenderCopy(r, gState.texture, nullptr, &dst);
  SDL_RenderPresent(r);
}

}  // namespace

int sdlModeWidth() { return gDisplayDevice.current ? gDisplayDevice.current->modeWidth : 0; }
int sdlModeHeight() { return gDisplayDevice.current ? gDisplayDevice.current->modeHeight : 0; }

SDL_Rect sdlFitRect(int w, int h) {
  SDL_Rect r{0, 0, w, h};
  SDL_Window* win = sdlWindow();
  if (win == nullptr || w <= 0 || h <= 0) return r;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(win, &ww, &wh);
  if (ww <= 0 || wh <= 0) return r;
  // Fit the width unless that makes it too tall. Sizes stay below 8192, so
  // the products fit in 32 bits.
  if (static_cast<int64_t>(ww) * h <= static_cast<int64_t>(wh) * w) {
    r.w = ww;
    r.h = static_cast<int>(static_cast<int64_t>(h) * ww / w);
  } else {
    r.h = wh;
    r.w = static_cast<int>(static_cast<int64_t>(w) * wh / h);
  }
  r.x = (ww - r.w) / 2;
  r.y = (wh - r.h) / 2;
  return r;
}

void sdlShowPicture(const uint32_t* pixels, int width, int height, int pitchPixels) {
  SDL_Renderer* r = sdlRenderer();
  if (r == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
  if (gState.texture == nullptr || gState.textureWidth != width || gState.textureHeight != height) {
    if (gState.texture) SDL_DestroyTexture(gState.texture);
    // Bytes blue, green, red, unused: SDL's ARGB8888 on a little-endian machine.
    gState.texture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    gState.textureWidth = width;
    gState.textureHeight = height;
    if (gState.texture == nullptr) return;
    SDL_SetTextureBlendMode(gState.texture, SDL_BLENDMODE_NONE);
  }
  SDL_UpdateTexture(gState.texture, nullptr, pixels, pitchPixels * 4);
  gState.hasPicture = true;
  present();
}

void sdlShowLastPicture() {
  if (gState.hasPicture) present();
}

void sdlDisplayForgetRenderer() {
  if (gState.texture) SDL_DestroyTexture(gState.texture);
  gState.texture = nullptr;
  gState.textureWidth = gState.textureHeight = 0;
  gState.hasPicture = false;
}

// ---------------------------------------------------------------- the device's hooks

bool platDisplayStepAllowed(PlatDisplayStep step) {
  return step != kPlatDisplayStepCreate || sdlVideoReady();
}

int platSurfacePadding() { return 0; }

PlatLockResult platSurfaceLockGate() { return kPlatLockOk; }

void platSurfaceShow(const PlatSurface* surface) {
  if (sdlWindowIsPopup())
    sdlShowPicture(surface->pixels.data(), surface->width, surface->height, surface->pitchPixels);
}

// ---------------------------------------------------------------- windowed frame copy

int platStretchDIBits(PlatDC* dc, int dstX, int dstY, int dstWidth, int dstHeight, int srcX,
                      int srcY, int srcWidth, int srcHeight, const void* bits,
                      const PlatBitmapInfo* info) {
  if (dc == nullptr || !platWindowAlive(dc->window)) return 0;
  int cx, cy, cw, ch;
  sdlClientRect(&cx, &cy, &cw, &ch);
  if (cw <= 0 || ch <= 0 || cw > kPlatMaxSide || ch > kPlatMaxSide) return 0;
  if (cw != gState.clientWidth || ch != gState.clientHeight) {
    gState.client.assign(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0u);
    gState.clientWidth = cw;
    gState.clientHeight = ch;
  }
  int lines = platStretchInto(gState.client.data(), cw, ch, cw, dstX, dstY, dstWidth, dstHeight,
                              srcX, srcY, srcWidth, srcHeight, bits, info);
  if (lines > 0) sdlShowPicture(gState.client.data(), cw, ch, cw);
  return lines;
}
