// The stretch copy of a frame, shared by the backends' windowed presentation.
#include <cstdlib>

#include "platform/platform_internal.h"

int platStretchInto(uint32_t* dst, int dstWidth, int dstHeight, int dstPitchPixels, int dstX,
                    int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
                    const void* bits, const PlatBitmapInfo* info) {
  if (dst == nullptr || bits == nullptr || info == nullptr) return 0;
  if (info->bitCount != 32 || info->compression != 0 || info->planes != 1) return 0;
  if (info->width <= 0 || info->width > kPlatMaxSide || info->height == 0 ||
      info->height < -kPlatMaxSide || info->height > kPlatMaxSide)
    return 0;
  const int frameW = info->width;
  const int frameH = std::abs(info->height);
  const bool topDown = info->height < 0;
  if (dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0) return 0;
  if (dstW > kPlatMaxSide || dstH > kPlatMaxSide || srcW > kPlatMaxSide || srcH > kPlatMaxSide)
    return 0;
  if (srcX < 0 || srcY < 0 || srcX > frameW - srcW || srcY > frameH - srcH) return 0;
  const auto* frame = static_cast<const uint32_t*>(bits);
  int copied = 0;
  for (int y = 0; y < dstH; y++) {
    int dy = dstY + y;
    if (dy < 0 || dy >= dstHeight) continue;
    // Positions stay below 8192 * 8192, so the products fit in 32 bits.
    int sy = srcY + y * srcH / dstH;
    int row = topDown ? sy : frameH - 1 - sy;
    const uint32_t* src = frame + static_cast<int64_t>(row) * frameW;
    uint32_t* out = dst + static_cast<int64_t>(dy) * dstPitchPixels;
    // The columns of the destination that lie inside the client area.
    int x0 = dstX < 0 ? -dstX : 0;
    int x1 = dstX + dstW > dstWidth ? dstWidth - dstX : dstW;
    if (srcW == dstW) {
      // The usual 1:1 copy: a straight row the compiler can vectorise.
      const uint32_t* s = src + srcX;
      uint32_t* o = out + dstX;
      for (int x = x0; x < x1; x++) o[x] = s[x] & 0x00FFFFFFu;
    } else {
      for (int x = x0; x < x1; x++) out[dstX + x] = src[srcX + x * srcW / dstW] & 0x00FFFFFFu;
    }
    copied = 1;
  }
  return copied ? srcH : 0;
}
