#pragma once
// SDL's own software blit, kept as a reference figure for the drawing
// benchmarks: the same 32-bit sprite alpha-blended onto an 800 x 600 surface
// of the same pixel format. Built into the benchmarks only, never the game.
#include <cstdint>

struct PlatReferenceBlit;

// Copies a side x side sprite (rows of side pixels) into an SDL surface with
// alpha blending on, and makes an 800 x 600 target filled with fill.
// Returns null when SDL cannot make the surfaces.
PlatReferenceBlit* platReferenceBlitCreate(const uint32_t* sprite, int side, uint32_t fill);
// Blits the sprite with its top-left corner at (x, y).
void platReferenceBlitRun(PlatReferenceBlit* blit, int x, int y);
void platReferenceBlitDestroy(PlatReferenceBlit* blit);
