#pragma once
// The one place the texture loader reaches the picture magnifier: exact
// matching of a w x h working picture into the caller's block (no allocation).
// Returns false when the magnifier did not run (not started, or the picture is
// too large for it); the block is then unchanged.
#include <cstdint>

bool render3dMagnify(int32_t w, int32_t h, const uint32_t* source, uint32_t* output);
