/*
 * Sets up and drives the display state. ktscrHini allocates the work buffers on its first call and
 * refills the reduction, reciprocal and colour tables on every call. ktDDrawINI opens the platform
 * display one step at a time, and the release functions take it down again. The colour table maps
 * each 8-bit channel through brightness and contrast: ApplyColourTable rewrites the frame buffer
 * in place, while PresentedFrame writes a mapped copy only when SetColourAdjust has marked the
 * table as not the identity.
 */
#include "display/display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shell/engine_log.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sound/sound_bank.h"

Display gDisplay;

namespace {

// The line flags are sized for the tallest screen the smoothing path can
// draw, whatever resolution the program started with: the resolution is read
// again on every re-activation and may have grown since.
constexpr int kLineFlagRows = kGridHeight;

template <typename T>
T* allocateCleared(size_t bytes) {
  void* block = std::calloc(bytes, 1);
  if (block == nullptr) std::abort();  // nothing sensible runs without them
  return static_cast<T*>(block);
}

// Entries 0 to 8191 are zero, and entry 8192 + i holds i scaled by reference / resolutionX, so a
// screen narrower than the reference takes larger steps. With resolutionX 320 and reference 640, s
// is 4096 and entry 8192 + 100 holds 200. A width of 0, or one above the reference, falls back to
// s = 8192, which is one to one.
void fillReductionTable(int16_t* table, int resolutionX, int reference) {
  // s: one source pixel in 1/8192 of a screen pixel.
  const int32_t s = resolutionX <= reference && resolutionX > 0 ? resolutionX * 8192 / reference
                                                                 : 8192;
  for (int i = 0; i < 8192; ++i) table[i] = 0;
  for (int i = 0; i <= 8192; ++i) {
    // i * 8192 stays below 2^27: no overflow. Entries beyond any index the
    // paths use may not fit 16 bits; they keep their low 16 bits.
    table[8192 + i] = static_cast<int16_t>(i * 8192 / s);
  }
}

}  // namespace

// The smoothing table scales against the work width and the direct table against the frame width;
// tablesForX records the width both were built from.
void BuildReductionTables(Display& display, int resolutionX) {
  fillReductionTable(display.reductionSmooth, resolutionX, kWorkWidth);
  fillReductionTable(display.reductionDirect, resolutionX, kFrameWidth);
  display.tablesForX = resolutionX;
}

void ktscrHini(Display& display) {
  logLine("ktscrHini start");
  AllocateFrameBuffer();
  // Allocation happens only on the first call; later calls reuse the buffers and only reset their
  // contents. The sizes are in bytes: 4 per word and 2 per table entry.
  if (display.changeBuffer == nullptr) {
    display.changeBuffer = allocateCleared<uint32_t>(kChangeBufferWords * 4);
    display.workPicture = allocateCleared<uint32_t>(kWorkPictureWords * 4);
    display.reductionSmooth = allocateCleared<int16_t>(kReductionEntries * 2);
    display.reductionDirect = allocateCleared<int16_t>(kReductionEntries * 2);
    display.reciprocal = allocateCleared<int16_t>(kReciprocalEntries * 2);
    display.lineFlagCount = std::max<int32_t>(kLineFlagRows, 0) + 13;
    display.lineFlags = allocateCleared<uint8_t>(display.lineFlagCount);
    display.colourTable = allocateCleared<uint8_t>(kColourTableBytes);
    display.mappedFrame = allocateCleared<uint32_t>(size_t(kMappedFrameWords) * 4);
  }
  display.borderCountdown = 0;
  display.refreshCountdown = 0;
  display.smoothing = 0;
  BuildReductionTables(display, gSettings.resolutionX);
  display.reciprocal[0] = 0;
  // Entry i holds 32650 / i, so entry 1 holds 32650 and entry 4100 holds 7; entry 0 is set to 0
  // rather than divided by zero.
  for (int i = 1; i <= 4100; ++i) display.reciprocal[i] = static_cast<int16_t>(32650 / i);
  std::memset(display.lineFlags, 0, display.lineFlagCount);
  // This clears bytes inside the frame buffer itself, so it relies on AllocateFrameBuffer having
  // run just above.
  std::memset(reinterpret_cast<uint8_t*>(gFrameBuffer) + kEnlargementGridOffset, 0,
              size_t(kGridWidth) * kGridHeight * 8);
  // Brightness 0 with contrast 256 gives the identity table, since (i - 127) * 256 >> 8 + 127 = i;
  // the colourAdjust of 0 below matches that.
  SetColourTable(display, 0, 256);
  display.colourAdjust = 0;
  display.borderPicture = -1;
  logLine("ktscrHini fin");
}

// Each step runs only if the one before it succeeded, and the status names the first step that
// failed: 1 create, 2 cooperative level, 3 mode, 4 primary surface. On any failure after the
// device exists, it is released and cleared so a later release does not touch it.
int ktDDrawINI(Display& display, PlatWindow* window) {
  logLine("ktDDrawINI start");
  int status = 0;
  if (!platDisplayCreate(&display.device)) {
    display.device = nullptr;
    status = 1;
  } else {
    logLine("DirectDrawCreate pass ok");
    if (!platDisplaySetCooperativeLevel(display.device, window,
                                        kPlatDisplayExclusive | kPlatDisplayFullscreen)) {
      status = 2;
    } else {
      logLine("SetCooperativeLevel pass ok");
      if (!platDisplaySetMode(display.device, gSettings.resolutionX, gSettings.resolutionY, 32)) {
        status = 3;
      } else {
        logLine("SetDisplayMode pass ok:", gSettings.resolutionX, ",", gSettings.resolutionY, ",",
                32);
        if (!platDisplayCreatePrimary(display.device, &display.surface)) {
          display.surface = nullptr;
          status = 4;
        } else {
          display.surfaceWidth = gSettings.resolutionX;
          display.surfaceHeight = gSettings.resolutionY;
          logLine("CreateSurface pass ok:");
        }
      }
    }
    if (status != 0) {
      platDisplayRelease(display.device);
      display.device = nullptr;
    }
  }
  logLine("ktDDrawINI fin. error status:", status);
  return status;
}

namespace {
void releaseSurfaceAndDevice(Display& display) {
  if (display.surface != nullptr) {
    platSurfaceRelease(display.surface);
    display.surface = nullptr;
  }
  if (display.device != nullptr) {
    platDisplayRelease(display.device);
    display.device = nullptr;
  }
}
}  // namespace

void ktreleaseDDonly(Display& display) {
  logLine("ktreleaseDDonly start");
  releaseSurfaceAndDevice(display);
  logLine("ktreleaseDDonly fin");
}

void ktreleaseDDDS(Display& display) {
  logLine("ktreleaseDDDS start");
  releaseSurfaceAndDevice(display);
  releaseSoundDevice(gSoundBank);
  clipCursorToScreen(gShell);
  logLine("ktreleaseDDDS fin");
}

void SetColourTable(Display& display, int brightness, int contrast) {
  // This fills 257 entries, index 256 included. With contrast 512 and brightness 0, i = 200 gives
  // (73 * 512 >> 8) + 127 = 273, which is clamped to 255.
  for (int i = 0; i <= 256; ++i) {
    // (i - 127) * contrast: contrast comes from game code; keep the product in
    // 64 bits so an extreme value cannot overflow.
    int64_t v = ((int64_t(i) - 127) * contrast >> 8) + brightness + 127;
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    display.colourTable[i] = static_cast<uint8_t>(v);
  }
}

void SetColourAdjust(Display& display, int brightness, int contrast) {
  SetColourTable(display, brightness, contrast);
  display.colourAdjust = (brightness == 0 && contrast == 256) ? 0 : -1;
}

void ApplyColourTable(Display& display, int mode) {
  if (mode != 0 || gFrameBuffer == nullptr) return;
  const uint8_t* t = display.colourTable;
  uint32_t* p = gFrameBuffer;
  for (int i = 0; i < kFramePixelCount; ++i) {
    const uint32_t v = p[i];
    // Only the low three bytes are mapped; the top byte of each pixel comes out as 0.
    p[i] = uint32_t(t[v & 0xFF]) + (uint32_t(t[(v >> 8) & 0xFF]) << 8) +
           (uint32_t(t[(v >> 16) & 0xFF]) << 16);
  }
}

const uint32_t* PresentedFrame(Display& display) {
  // When colour is unadjusted, or the mapped frame was never allocated, the frame buffer itself is
  // returned and no copy is made.
  if (display.colourAdjust == 0 || display.mappedFrame == nullptr) return gFrameBuffer;
  const uint8_t* t = display.colourTable;
  const uint32_t* p = gFrameBuffer;
  uint32_t* out = display.mappedFrame;
  for (int i = 0; i < kFramePixelCount; ++i) {
    const uint32_t v = p[i];
    out[i] = uint32_t(t[v & 0xFF]) + (uint32_t(t[(v >> 8) & 0xFF]) << 8) +
             (uint32_t(t[(v >> 16) & 0xFF]) << 16);
  }
  return out;
}

void SetBorderPicture(Display& display, int slot) {
  display.borderPicture = slot;
  display.borderCountdown = 0;
}

void ForceFullRefresh(Display& display) { display.refreshCountdown = 0; }
