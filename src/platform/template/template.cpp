// A backend that does nothing: every call the engine needs of an operating
// system, with what it must do and return. Copy this file to start a new
// backend. The file services (platform/files.cpp), the recorder
// (platform/recording.cpp, told about input, seed readings and ticks by the
// calls marked below), the RIFF reader
// (platform/riff.cpp), the stretch copy (platform/stretch.cpp) and the
// window-class registry with the message pump's bookkeeping
// (platform/messages.cpp: platRegisterClass, platUnregisterClass,
// platPostMessage, platPostQuitMessage, platTranslateMessage, platKillTimer)
// and the display device's bookkeeping (platform/display_device.cpp: every
// platDisplay and platSurface call, platGetDC, platReleaseDC) are shared by
// all backends and need no work here; they rely on the definitions this file
// gives of gPump, platWindowAlive and the display device's hooks.

#include "platform/platform.h"
#include "platform/platform_internal.h"

// ---------------------------------------------------------------- clock and metrics

// Milliseconds of wall time since the process started, never negative while
// the process runs (not processor time). -1 when the system has no clock: the
// shell then runs one frame per tick without pacing.
int32_t platClock() { return -1; }

// The clock reading the game seeds from: platClock()'s, passed to
// platRecordSeed for a running recording.
int32_t platSeedClock() {
  const int32_t reading = platClock();
  platRecordSeed(reading);
  return reading;
}

// kSmCxScreen/kSmCyScreen: the screen in pixels; in full screen the display
// mode that is set, otherwise the desktop. kSmCxFrame, kSmCyFrame,
// kSmCySmCaption: kPlatFrameWidth, kPlatFrameHeight and kPlatSmallCaption, so
// that a windowed window's client area comes out 800 x 600. Others: 0.
int platGetSystemMetrics(int metric) {
  switch (metric) {
    case kSmCxFrame: return kPlatFrameWidth;
    case kSmCyFrame: return kPlatFrameHeight;
    case kSmCySmCaption: return kPlatSmallCaption;
    default: return 0;
  }
}

// ---------------------------------------------------------------- window

// True for the window this backend created while it exists (not after
// WM_DESTROY was dispatched or WM_CLOSE handled); false for null and anything
// else.
bool platWindowAlive(PlatWindow*) { return false; }

// Create the one window of a registered class (platFindClass gives its
// procedure), hidden: kPlatWsPopup is the
// full-screen window (on a real screen: desktop-sized, showing the display
// mode scaled to fit); kPlatWsOverlapped a framed window whose client area is
// (width - SM_CXFRAME) x (height - SM_CYFRAME - SM_CYSMCAPTION) at
// (x + SM_CXFRAME, y + SM_CYFRAME + SM_CYSMCAPTION). Null on failure or when
// a window already exists.
PlatWindow* platCreateWindow(const char*, const char*, uint32_t, int, int, int, int) {
  return nullptr;
}
// Make the window visible and take the foreground.
void platShowWindow(PlatWindow*) {}
// If the window needs painting, call its procedure with WM_PAINT now.
void platUpdateWindow(PlatWindow*) {}
// Move and size the outer rectangle; kPlatHwndBottom gives up the foreground
// (a full-screen window minimises), kPlatHwndTop takes it back unless
// kPlatSwpNoActivate. Post WM_MOVE (client position) on a move and WM_SIZE
// (client size) on a resize. False for a window that does not exist.
bool platSetWindowPos(PlatWindow*, int, int, int, int, int, uint32_t) { return false; }
// The outer rectangle in screen coordinates, where the window really is.
bool platGetWindowRect(PlatWindow*, PlatRect*) { return false; }
// Mark the window painted: no WM_PAINT until it is uncovered again.
void platValidateRect(PlatWindow*, const PlatRect*) {}
// WM_CLOSE: send WM_DESTROY to the procedure and destroy the window.
// WM_PAINT: validate. Everything else: nothing. Returns 0.
intptr_t platDefWindowProc(PlatWindow*, uint32_t, uintptr_t, intptr_t) { return 0; }

// ---------------------------------------------------------------- cursor

// Counter starting at 0, +1 to show, -1 to hide; the pointer is visible while
// it is >= 0. Returns the new counter.
int platShowCursor(bool show) {
  static int counter = 0;
  counter += show ? 1 : -1;
  return counter;
}
// Warp the pointer to a screen position (full screen: display-mode pixels,
// mapped to where that pixel is shown). A position on the client area is
// queued at once as WM_MOUSEMOVE (not recorded: a replay warps as well); what
// the system then reports of the move is input like any other.
bool platSetCursorPos(int, int) { return false; }
// Confine the pointer to the rectangle (screen coordinates, right and bottom
// inclusive) while the window has the foreground; null or a rectangle
// holding the whole screen frees it.
bool platClipCursor(const PlatRect*) { return false; }

// ---------------------------------------------------------------- messages

// The queue: slots of the backend's choosing (a few thousand; posting to a
// full queue fails). Input is appended with platPumpPost as it arrives.
namespace {
PlatQueued gQueue[4096];
}  // namespace
PlatPump gPump{gQueue, 4096, 0, 0, false, 0, false, {}};

// Block until a message is there. Order: posted messages and input in the
// order they happened; then WM_QUIT (return 0) once platPostQuitMessage was
// called or the window is gone; then WM_DESTROY when the player closed the
// window; then WM_TIMER of a timer whose time has come (one at a time: after
// delivering it, the timer is due one period later, or a period after now if
// it ran late). Input: keys as WM_KEYDOWN/WM_KEYUP with the VK_ codes
// (auto-repeat repeats WM_KEYDOWN), mouse as WM_MOUSEMOVE and the button
// messages with the client position (full screen: display-mode pixels, held
// inside the client area), focus as WM_ACTIVATEAPP 1/0; each input message
// queued is passed to platRecordInput, the player closing the window to
// platRecordClose. Returns 1, or 0 with WM_QUIT. platPumpTake
// does all but the input and the timers; platPumpNextTimer finds the tick.
int platGetMessage(PlatMessage* msg) {
  if (msg != nullptr) *msg = PlatMessage{nullptr, WM_QUIT, 0, 0};
  return 0;
}
// Call the window's procedure; after WM_DESTROY the window is gone (drop the
// picture, the renderer and the system window); after WM_TIMER call
// platRecordTick. Returns what the procedure returned.
intptr_t platDispatchMessage(const PlatMessage*) { return 0; }
// Start or restart timer `id`, first due one period from now
// (platPumpStartTimer with the clock's reading). Returns id; 0 for no window.
uintptr_t platSetTimer(PlatWindow*, uintptr_t id, uint32_t) { return id; }

// ---------------------------------------------------------------- display device

// Whether a step may go ahead: kPlatDisplayStepCreate only where there is a
// display (status 1 of the set-up otherwise); the others normally always.
bool platDisplayStepAllowed(PlatDisplayStep) { return false; }
// Extra pixels at the end of each primary-surface row; normally 0.
int platSurfacePadding() { return 0; }
// Before each lock: kPlatLockStillDrawing when the surface is busy for a
// moment, kPlatLockFailed when it is lost; otherwise kPlatLockOk.
PlatLockResult platSurfaceLockGate() { return kPlatLockOk; }
// After each unlock: in full screen, show the surface now (scaled to fit,
// aspect kept, black bars).
void platSurfaceShow(const PlatSurface*) {}

// ---------------------------------------------------------------- windowed frame copy

// platStretchInto into the client area's picture, then show it; returns its
// result (the lines copied).
int platStretchDIBits(PlatDC*, int, int, int, int, int, int, int, int, const void*,
                      const PlatBitmapInfo*) {
  return 0;
}

// ---------------------------------------------------------------- sound device

// Open the audio output (one device at a time); false when there is none.
bool platSoundCreate(PlatSoundDevice** device) {
  if (device != nullptr) *device = nullptr;
  return false;
}
// True for kPlatSoundNormal on a device.
bool platSoundSetCooperativeLevel(PlatSoundDevice*, PlatWindow*, uint32_t) { return false; }
// A stopped buffer of silence (platSoundBytesInit) in a format and size
// platSoundFormatSupported accepts; false otherwise.
bool platSoundCreateBuffer(PlatSoundDevice*, const PlatWaveFormat*, uint32_t, uint32_t,
                           PlatSoundBuffer** buffer) {
  if (buffer != nullptr) *buffer = nullptr;
  return false;
}
// The bytes offset..offset+bytes-1, wrapping to the start as a second part
// (platSoundBytesLock).
bool platSoundBufferLock(PlatSoundBuffer*, uint32_t, uint32_t, void**, uint32_t*, void**,
                         uint32_t*) {
  return false;
}
// Take up the new contents (platSoundBytesUnlock, then convert to the output
// format here, once).
bool platSoundBufferUnlock(PlatSoundBuffer*, void*, uint32_t, void*, uint32_t) { return false; }
// Move the play position (bytes); false past the end.
bool platSoundBufferSetPosition(PlatSoundBuffer*, uint32_t) { return false; }
// Play from the position; a non-looping buffer stops at its end (position 0).
bool platSoundBufferPlay(PlatSoundBuffer*, bool) { return false; }
bool platSoundBufferStop(PlatSoundBuffer*) { return false; }
bool platSoundBufferIsPlaying(const PlatSoundBuffer*) { return false; }
// Stop mixing it and free it; null is ignored.
void platSoundBufferRelease(PlatSoundBuffer*) {}
// Close the output; buffers still held turn silent. Null is ignored.
void platSoundRelease(PlatSoundDevice*) {}
