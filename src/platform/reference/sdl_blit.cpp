/*
 * Wraps SDL's software blit for timing. Create builds an 800 x 600 ARGB8888 target filled with one
 * colour, plus a square sprite surface copied from the caller's packed pixels with blending on.
 * Run blends that sprite onto the target, and destroy frees both surfaces.
 */
#include "platform/reference/sdl_blit.h"

#include <SDL.h>

#include <cstring>

struct PlatReferenceBlit {
  SDL_Surface* screen = nullptr;
  SDL_Surface* sprite = nullptr;
};

PlatReferenceBlit* platReferenceBlitCreate(const uint32_t* sprite, int side, uint32_t fill) {
  auto* blit = new PlatReferenceBlit;
  blit->screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
  blit->sprite = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  if (blit->screen == nullptr || blit->sprite == nullptr) {
    // Destroy frees only whichever surface was made, so a half-built handle is released here.
    platReferenceBlitDestroy(blit);
    return nullptr;
  }
  SDL_FillRect(blit->screen, nullptr, fill);
  // The surface pitch can exceed side * 4, so each row is copied on its own from the packed
  // source; row y starts at sprite + y * side.
  for (int y = 0; y < side; ++y)
    std::memcpy(static_cast<uint8_t*>(blit->sprite->pixels) + y * blit->sprite->pitch,
                sprite + y * side, static_cast<size_t>(side) * 4);
  SDL_SetSurfaceBlendMode(blit->sprite, SDL_BLENDMODE_BLEND);
  return blit;
}

void platReferenceBlitRun(PlatReferenceBlit* blit, int x, int y) {
  // SDL clips the blit at the target edges, so positions partly off the 800 x 600 surface are
  // allowed.
  SDL_Rect at{x, y, blit->sprite->w, blit->sprite->h};
  SDL_BlitSurface(blit->sprite, nullptr, blit->screen, &at);
}

void platReferenceBlitDestroy(PlatReferenceBlit* blit) {
  if (blit == nullptr) return;
  if (blit->sprite != nullptr) SDL_FreeSurface(blit->sprite);
  if (blit->screen != nullptr) SDL_FreeSurface(blit->screen);
  delete blit;
}
