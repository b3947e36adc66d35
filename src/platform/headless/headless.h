#pragma once
// Controls of the headless backend, for tests, the headless runner and
// benchmarks. The backend has no screen, no sound card and no real time:
//
// - Clock: a manual millisecond counter that starts at 0. Every platClock()
//   read advances it by one millisecond (so busy pacing loops end), and every
//   WM_TIMER taken moves it to the tick's due time, the previous due time plus
//   the period (or leaves it where it is when a slow tick already passed it;
//   the next tick is then due one period later). A run is exactly repeatable.
// - Messages: platGetMessage first takes posted messages and the scripted
//   input below, in the order they were queued. When none is waiting it takes
//   the next timer tick. When the tick limit is reached, or nothing at all is
//   left (no timer running), it closes the window: WM_DESTROY, then WM_QUIT.
// - Tick hook: called after the window procedure has handled each WM_TIMER,
//   with the number of ticks handled so far (1 for the first); there the
//   runner queues the input of the next tick and takes screenshots.
// - Display: an in-memory primary surface of the display mode set, and the
//   window's 800 x 600 client area that the windowed frame copy writes.
// - Sound: buffers keep what was written and record play and stop events.
// - Failures: each display and sound step can be made to fail.
#include <cstdint>

#include "platform/platform.h"

// Back to the state at process start: clock 0, no window, empty queue, no
// failures, screen 1024 x 768, no hook, no tick limit, no recorded events, no
// seed clock readings.
// Devices and buffers still held by the engine stay valid but are forgotten.
void headlessReset();

// ---------------------------------------------------------------- screen
// Desktop size reported by the metrics while no display mode is set (and by
// windowed runs). Default 1024 x 768.
void headlessSetScreenSize(int width, int height);
// Extra pixels at the end of each primary-surface row (pitch = 4 * (width +
// padding)), so that code which confuses width and pitch shows. Default 0.
void headlessSetSurfacePadding(int pixels);

// ---------------------------------------------------------------- clock
int32_t headlessClockNow();  // reads without advancing
void headlessAdvanceClock(int32_t ms);
// Milliseconds each platClock() read adds (default 1; 0 freezes the clock).
void headlessSetClockStepPerRead(int32_t ms);
// Readings platSeedClock() answers with, in order, while they last (a
// recording's); it still reads the clock as platClock() does, so the run's
// timing stays the same. Without readings it answers with the clock.
void headlessSetSeedClockReadings(const int32_t* readings, int count);
// Seed clock readings answered from the list so far, and those not yet used.
int headlessSeedClockReadingsUsed();
int headlessSeedClockReadingsLeft();

// ---------------------------------------------------------------- input script
// Queue input for the window, in order. Positions are client coordinates (in
// full screen: pixels of the display mode). Buttons: 0 left, 1 right; they
// carry the pointer's last position. Like a real pointer, platSetCursorPos
// onto the shown window's client area queues a WM_MOUSEMOVE there too, and a
// clip rectangle holds the pointer in.
void headlessPostMouseMove(int x, int y);
void headlessPostButton(int button, bool down);
void headlessPostKey(uint32_t virtualKey, bool down);
void headlessPostChar(uint32_t character);
// Focus: lost posts WM_ACTIVATEAPP 0, regained WM_ACTIVATEAPP 1.
void headlessPostFocus(bool active);
// The player closes the window: WM_DESTROY is delivered, then WM_QUIT.
void headlessPostClose();

// ---------------------------------------------------------------- running
using HeadlessTickHook = void (*)(int ticksHandled, void* user);
void headlessSetTickHook(HeadlessTickHook hook, void* user);
// After `ticks` WM_TIMER messages have been handled the window is closed
// (negative: no limit, the default).
void headlessSetTickLimit(int ticks);
int headlessTicksHandled();
// Messages taken by platGetMessage so far (every kind), for tests.
int headlessMessagesTaken();

// ---------------------------------------------------------------- state
// What the program did to the window and the pointer.
struct HeadlessWindowState {
  bool exists;
  bool shown;
  bool destroyed;
  uint32_t style;
  PlatRect rect;          // outer rectangle, screen coordinates
  int insertAfter;        // last placement order: kPlatHwndTop or kPlatHwndBottom
  int cursorShowCount;    // the display counter of platShowCursor
  int cursorX, cursorY;   // last platSetCursorPos, screen coordinates
  bool cursorClipped;
  PlatRect cursorClip;    // valid while cursorClipped
  bool quitPosted;
  int quitCode;
  int timersRunning;
  uint32_t timerPeriodMs;  // of the last timer started
};
HeadlessWindowState headlessWindowState();

// The primary surface as the display device holds it: first pixel, size and
// pitch in pixels. Null pixels when no surface exists.
struct HeadlessSurfaceView {
  const uint32_t* pixels;
  int width;
  int height;
  int pitchPixels;
};
HeadlessSurfaceView headlessPrimarySurface();
// The window's client area as the windowed frame copy left it (800 x 600,
// black until the first copy).
HeadlessSurfaceView headlessWindowClient();
// The display mode set on the device (0 x 0 when none) and how many times the
// primary surface was unlocked (shown).
int headlessDisplayModeWidth();
int headlessDisplayModeHeight();
int headlessSurfaceUnlocks();

// ---------------------------------------------------------------- failures
enum HeadlessFailure : int {
  kFailDisplayCreate,
  kFailDisplayCooperative,
  kFailDisplayMode,
  kFailDisplaySurface,
  kFailSurfaceLock,
  kFailStretchCopy,
  kFailSoundCreate,
  kFailSoundCooperative,
  kFailSoundBuffer,
  kFailSoundLock,
  kHeadlessFailureCount,
};
void headlessSetFailure(HeadlessFailure which, bool fail);
// The next `count` surface locks answer kPlatLockStillDrawing.
void headlessSetLockStillDrawing(int count);

// ---------------------------------------------------------------- sound
enum HeadlessSoundEventKind : int { kSoundPlay, kSoundStop, kSoundRelease };
struct HeadlessSoundEvent {
  int bufferId;        // 1, 2, ... in order of creation since headlessReset
  HeadlessSoundEventKind kind;
  bool looping;        // for kSoundPlay
  uint32_t position;   // play position at the event
  int32_t clock;       // headless clock at the event
};
// Events in order; at most the first kHeadlessMaxSoundEvents are kept.
inline constexpr int kHeadlessMaxSoundEvents = 65536;
int headlessSoundEventCount();
HeadlessSoundEvent headlessSoundEvent(int index);
void headlessClearSoundEvents();
// A buffer's identity and contents, for tests.
int headlessSoundBufferId(const PlatSoundBuffer* buffer);
const uint8_t* headlessSoundBufferData(const PlatSoundBuffer* buffer, uint32_t* bytes);
PlatWaveFormat headlessSoundBufferFormat(const PlatSoundBuffer* buffer);
uint32_t headlessSoundBufferPosition(const PlatSoundBuffer* buffer);
bool headlessSoundBufferLooping(const PlatSoundBuffer* buffer);
// Buffers created and not yet released.
int headlessSoundBuffersAlive();
bool headlessSoundDeviceExists();
