#pragma once
// The display: the work areas and tables that bring the 800 x 600 frame to the
// screen, the colour-adjustment table used for fades and tints, and the
// display device with its primary surface. The frame itself is gFrameBuffer
// (frame_buffer.h).
#include <cstdint>

#include "display/frame_buffer.h"

struct PlatDisplay;
struct PlatSurface;
struct PlatWindow;

// Sizes of the work areas, in 32-bit words or 16-bit entries.
inline constexpr int kChangeBufferWords = 1926900 / 4;    // previous frame as presented
inline constexpr int kWorkWidth = 2400;                    // the frame enlarged three times
inline constexpr int kWorkHeight = 1800;
inline constexpr int kWorkPictureWords = 17347764 / 4;
inline constexpr int kReductionEntries = 32810 / 2;        // 0 ... 8191 zero, then 8193 weights
inline constexpr int kReciprocalEntries = 8210 / 2;        // 32650 / i for i = 1 ... 4100
inline constexpr int kColourTableBytes = 270;               // 257 used
inline constexpr int kMappedFrameWords = kFramePixelCount + 2 * kFrameWidth;
// The enlargement grid: 1800 rows of 2400 cells of two words, inside the frame
// block at kEnlargementGridOffset.
inline constexpr int kGridWidth = 2400;
inline constexpr int kGridHeight = 1800;
// What a forced refresh writes into the change buffer: no frame pixel drawn by
// the game equals it, so every pixel counts as changed.
inline constexpr uint32_t kChangeBufferRefresh = 0x010101FF;
// Largest screen area the reducing and smoothing paths draw (2400 x 2400).
inline constexpr int64_t kLargestScaledArea = 5760000;

struct Display {
  uint32_t* changeBuffer = nullptr;
  uint32_t* workPicture = nullptr;
  int16_t* reductionSmooth = nullptr;  // weights for the smoothing path
  int16_t* reductionDirect = nullptr;  // weights for the reducing path
  int16_t* reciprocal = nullptr;
  int32_t tablesForX = 0;              // resolution x the reduction tables were built for
  uint8_t* lineFlags = nullptr;        // one mark per screen row (smoothing path)
  int32_t lineFlagCount = 0;
  uint8_t* colourTable = nullptr;
  int32_t colourAdjust = 0;            // 0 identity table, -1 otherwise
  // The frame through the colour table, for the paths that scale or copy it
  // through the window: they read this copy and never rewrite the frame, so
  // a fade over a still frame darkens by the table alone, as at 800 x 600.
  // Two rows longer than the frame (kept zero): the smoothing path's windows
  // read the row below the last one and the pixel after it.
  uint32_t* mappedFrame = nullptr;

  int32_t borderPicture = -1;          // picture slot painted around the frame, -1 black
  int32_t borderCountdown = 0;         // 0: paint the border in this presentation
  int32_t refreshCountdown = 0;        // 0 (and 390 when reducing): refresh every pixel
  int32_t smoothing = 0;               // smoothing flag (settings record 4)
  int32_t firstCallLog = 1;            // log the first presentation only

  PlatDisplay* device = nullptr;
  PlatSurface* surface = nullptr;
  int32_t pitch = 0;                   // surface row pitch in pixels, taken at each lock
  int32_t surfaceWidth = 0;            // size of the mode the surface was made for
  int32_t surfaceHeight = 0;
};

// The display's one instance.
extern Display gDisplay;

// Allocates the frame buffer, the work areas and the tables, once; builds the
// tables for the current resolution and sets the identity colour table.
void ktscrHini(Display& display);

// Sets up the display device for the window: device, cooperative level,
// display mode at the configured resolution and 32 bits, primary surface.
// Returns 0, or the step that failed: 1 device, 2 cooperative level,
// 3 display mode, 4 surface.
int ktDDrawINI(Display& display, PlatWindow* window);
// Releases the surface and the device (losing the foreground).
void ktreleaseDDonly(Display& display);
// Releases the surface, the device and, when sound was set up, every sound
// buffer and the sound device; then frees the cursor to the whole screen.
void ktreleaseDDDS(Display& display);

// Fills the colour table: t[i] = clamp(((i - 127) * contrast >> 8) + brightness + 127).
void SetColourTable(Display& display, int brightness, int contrast);
// SetColourTable, then marks the adjustment on unless it is the identity pair
// (0, 256). Fades and the play tint use it.
void SetColourAdjust(Display& display, int brightness, int contrast);
// Mode 0 rewrites every frame pixel through the colour table (alpha byte 0);
// other modes do nothing.
void ApplyColourTable(Display& display, int mode);
// The frame as the presentation shows it: the frame itself while the colour
// table is the identity, else mappedFrame filled through the table (alpha
// byte 0). The frame is never changed.
const uint32_t* PresentedFrame(Display& display);
// The picture tiled, darkened, around a centred frame; -1 for black bands.
// Repainted at the next presentation.
void SetBorderPicture(Display& display, int slot);
// Makes the next presentation rewrite every pixel (re-activation, resize).
void ForceFullRefresh(Display& display);

// (Re)builds the two reduction tables for a screen width (ktscrHini does it;
// the presentation again when the resolution has changed since).
void BuildReductionTables(Display& display, int resolutionX);

// Brings the frame to the screen at the configured resolution (present.cpp).
void ktscrHtoSCREEN(Display& display, PlatWindow* window);
