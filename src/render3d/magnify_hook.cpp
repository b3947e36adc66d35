/*
 * Always returns false, so the magnifier never runs and the caller's block stays unchanged.
 */
#include "render3d/magnify_hook.h"

bool render3dMagnify(int32_t, int32_t, const uint32_t*, uint32_t*) { return false; }
