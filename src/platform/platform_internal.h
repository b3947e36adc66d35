#pragma once
// Pieces the backends share; not for use outside src/platform.
#include <cstdint>
#include <vector>

#include "platform/platform.h"

// Window frame metrics of both backends: the frame on the left and top and the
// small caption above the client area.
inline constexpr int kPlatFrameWidth = 4;
inline constexpr int kPlatFrameHeight = 4;
inline constexpr int kPlatSmallCaption = 16;
// Sizes a backend accepts for a display mode or a window, per side.
inline constexpr int kPlatMaxSide = 8192;

// The stretch copy of a frame into a client area of 32-bit pixels (nearest
// pixel; source rectangle measured from the frame's top row). Clips to both
// pictures; returns the number of source lines the copy covered, 0 when the
// description is not a 32-bit uncompressed frame or nothing overlaps.
int platStretchInto(uint32_t* dst, int dstWidth, int dstHeight, int dstPitchPixels, int dstX,
                    int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
                    const void* bits, const PlatBitmapInfo* info);

// ---------------------------------------------------------------- sound buffers
// What every backend's sound buffer keeps: the bytes as the game wrote them,
// in the buffer's own format, and whether they are locked for writing.
struct PlatSoundBytes {
  PlatWaveFormat format;
  std::vector<uint8_t> data;
  bool locked;
};
// Whether a buffer of that format and size can be made (see
// platSoundCreateBuffer).
bool platSoundFormatSupported(const PlatWaveFormat* format, uint32_t bytes);
// A new buffer's bytes: silence (128 for 8-bit samples, 0 for 16-bit ones).
void platSoundBytesInit(PlatSoundBytes* sound, const PlatWaveFormat* format, uint32_t bytes);
// platSoundBufferLock and platSoundBufferUnlock on the bytes. Nothing is
// written to the results when the lock fails.
bool platSoundBytesLock(PlatSoundBytes* sound, uint32_t offset, uint32_t bytes, void** part1,
                        uint32_t* bytes1, void** part2, uint32_t* bytes2);
bool platSoundBytesUnlock(PlatSoundBytes* sound);

// ---------------------------------------------------------------- recording (recording.cpp)
// What the backends tell a running recording: an input message from outside
// the program (queued for the window), the player closing the window, a seed
// clock reading, and a timer tick handled (after the window procedure).
void platRecordInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
void platRecordClose();
void platRecordSeed(int32_t reading);
void platRecordTick();

// ---------------------------------------------------------------- provided by each backend
// Whether the pointer is the backend's window and that window still exists.
bool platWindowAlive(PlatWindow* window);

// ---------------------------------------------------------------- window classes
// The procedure registered under the name, or null.
PlatWndProc platFindClass(const char* className);
// Forgets every registered class.
void platForgetClasses();

// ---------------------------------------------------------------- message pump
// Posted messages and input wait in a ring of slots the backend provides (its
// size is the backend's choice); timers coalesce, so at most four ticks can be
// pending, one per timer.
struct PlatQueued {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

inline constexpr int kPlatMaxTimers = 4;

struct PlatTimer {
  bool running;
  uintptr_t id;
  uint32_t period;
  int32_t due;
};

struct PlatPump {
  PlatQueued* slots;
  int capacity;
  int head;
  int count;
  bool quitPosted;
  int quitCode;
  bool closeRequested;  // the window is to be closed as soon as the queue is empty
  PlatTimer timers[kPlatMaxTimers];
};

// The backend's pump, defined next to its window code with the backend's own
// slots. platPostMessage, platPostQuitMessage, platTranslateMessage and
// platKillTimer work on it for every backend.
extern PlatPump gPump;

// Appends a message; false when the queue is full.
bool platPumpPost(PlatPump* pump, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Empties the queue, forgets quit and close requests and stops the timers.
void platPumpClear(PlatPump* pump);
// The part of platGetMessage both backends share, for `window` (live or not):
// a queued message (messages for a window that is gone are dropped), else
// WM_QUIT once a quit was posted or the window is gone (returns 0), else
// WM_DESTROY when a close was requested or `closeIfIdle` holds. Returns 1 or 0
// with `msg` filled, or -1 when none of these is due.
int platPumpTake(PlatPump* pump, PlatWindow* window, bool live, bool closeIfIdle,
                 PlatMessage* msg);
// Starts or restarts timer `id`, first due a period after `now`. Returns the
// id, or 0 when all timers run.
uintptr_t platPumpStartTimer(PlatPump* pump, uintptr_t id, uint32_t periodMs, int32_t now);
bool platPumpAnyTimer(const PlatPump* pump);
// The running timer due first (times compared as a wrapping clock), or null.
PlatTimer* platPumpNextTimer(PlatPump* pump);
// `t` plus `ms`, and `a` minus `b`, on the wrapping millisecond clock (in 32
// unsigned bits, so that passing 2^31 wraps instead of overflowing).
inline int32_t platClockAdd(int32_t t, uint32_t ms) {
  return static_cast<int32_t>(static_cast<uint32_t>(t) + ms);
}
inline int32_t platClockDiff(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Fills a message for the window.
inline void platSetMessage(PlatMessage* msg, PlatWindow* window, uint32_t message,
                           uintptr_t wParam, intptr_t lParam) {
  msg->window = window;
  msg->message = message;
  msg->wParam = wParam;
  msg->lParam = lParam;
}

// ---------------------------------------------------------------- display device
// The device records, the same for every backend. The backend decides what
// may fail and what an unlock shows (the hooks below); platform/display_device.cpp
// keeps the books and applies the rules of each call.
struct PlatDisplay {
  int modeWidth;
  int modeHeight;
};

struct PlatSurface {
  PlatDisplay* display;  // null once the device is released: the surface is lost
  std::vector<uint32_t> pixels;
  int width;
  int height;
  int pitchPixels;
  bool locked;
};

struct PlatDC {
  PlatWindow* window;
};

struct PlatDisplayDevice {
  PlatDisplay* current;  // the device not yet released, if any
  PlatSurface* primary;  // the primary surface not yet released, if any
  PlatDC dc;             // the one device context of the window
};
extern PlatDisplayDevice gDisplayDevice;

enum PlatDisplayStep : int {
  kPlatDisplayStepCreate,
  kPlatDisplayStepCooperative,
  kPlatDisplayStepMode,
  kPlatDisplayStepSurface,
};

// Provided by each backend:
// Whether the step may go ahead (a machine without a display refuses
// kPlatDisplayStepCreate).
bool platDisplayStepAllowed(PlatDisplayStep step);
// Extra pixels at the end of each row of a new primary surface.
int platSurfacePadding();
// Asked before each lock of a surface that can be locked: kPlatLockOk, or the
// result to give instead.
PlatLockResult platSurfaceLockGate();
// Called after each unlock: in full screen the backend shows the surface.
void platSurfaceShow(const PlatSurface* surface);
