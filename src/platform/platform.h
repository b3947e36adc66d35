#pragma once
// The platform layer: everything the engine needs of the operating system,
// as one small API. The engine calls these in the order and with the results
// the original system relied on; the backend (SDL2 for the game, headless for
// tests and tools) is chosen at link time. Nothing outside src/platform sees
// how a backend works.
//
// Concerns, each in a file of its own in every backend, with what all
// backends share in platform/:
//   clock, files, metrics            (files: files.cpp)
//   window, cursor, messages, timer  (class registry, queue, timers: messages.cpp)
//   display device, primary surface, windowed frame copy
//                                    (device records: display_device.cpp;
//                                     stretch copy: stretch.cpp)
//   sound device and static buffers  (bytes and their lock: sound_bytes.cpp)
//   RIFF reader                      (riff.cpp)
//
// All calls come from the one thread that pumps the messages. Nothing here
// throws; failures are return values.
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- clock
// Milliseconds of wall time since the process started (the headless backend
// counts a manual clock instead). Returns -1 when no clock is available.
int32_t platClock();
// The clock reading the game seeds its random source from: the backend's
// clock, read as platClock() reads it. While a recording runs (below) every
// reading is written to it; the headless backend can be given the readings of
// a recording to answer with instead.
int32_t platSeedClock();

// ---------------------------------------------------------------- recording
// A recording is a script in the headless runner's format (one event a line,
// "<tick> <event>", see tools/runner/runner_script.h): every input message
// that comes from outside the program (mouse, buttons, keys, characters,
// focus, closing the window) with the number of timer ticks handled before it
// arrived, and every seed clock reading. Replayed by the runner with the same
// settings and screen size it gives the same game.
//
// Starts a recording in a new file (an existing file is never replaced):
// `header` first, then the line "# runner: --ticks <n> --screen <w>x<h>",
// whose tick count is kept up to date (one more than the ticks handled, so a
// replay runs the last input). False when the file cannot be made; nothing
// is recorded then.
bool platRecordStart(const char* path, const char* header, int screenWidth, int screenHeight);
bool platRecording();
// Ticks handled since the recording started.
int platRecordTicks();
// Ends the recording: writes `trailer` (null: nothing) and closes the file.
void platRecordStop(const char* trailer);
// A recording that could not be written is dropped (the game plays on); the
// reason, once, then null.
const char* platRecordTakeError();

// ---------------------------------------------------------------- files
// Deletes a file. True on success.
bool platDeleteFile(const char* path);
// Copies a file over another; with failIfExists false an existing target is
// replaced. True on success.
bool platCopyFile(const char* from, const char* to, bool failIfExists);

// Low-level binary files, as the picture, model and texture readers use them.
enum PlatOpenFlags : int {
  kPlatRead = 1,       // open for reading
  kPlatWrite = 2,      // open for writing
  kPlatCreate = 4,     // create when missing
  kPlatTruncate = 8,   // cut to zero length
};
enum PlatSeekFrom : int { kPlatSeekSet = 0, kPlatSeekCur = 1, kPlatSeekEnd = 2 };
// Returns a handle >= 0, or -1 on failure.
int platOpen(const char* path, int flags);
// Returns the new position, or -1.
int64_t platSeek(int handle, int64_t offset, int from);
// Return the number of bytes moved (0 at end of file), or -1 on failure.
int platRead(int handle, void* buffer, int count);
int platWrite(int handle, const void* buffer, int count);
int platClose(int handle);

// ---------------------------------------------------------------- metrics
// System metric numbers, as the shell asks for them.
enum PlatMetric : int {
  kSmCxScreen = 0,
  kSmCyScreen = 1,
  kSmCxFrame = 32,
  kSmCyFrame = 33,
  kSmCySmCaption = 51,
};
// Screen size in screen pixels (in full screen, the display mode that is set;
// otherwise the desktop), the window frame and the small caption. Unknown
// metrics give 0.
int platGetSystemMetrics(int metric);

// ---------------------------------------------------------------- window
// There is one window. Screen coordinates: in full screen the pixels of the
// display mode (the primary surface), with (0, 0) its top-left corner; in
// windowed mode the desktop's pixels. Client coordinates: the window's drawing
// area, (0, 0) its top-left corner.
struct PlatWindow;

struct PlatRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The window procedure: window, message number, the two message words.
// Returns 0 for what it handles, otherwise the result of platDefWindowProc.
using PlatWndProc = intptr_t (*)(PlatWindow* window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam);

// Window styles (the two the shell uses).
inline constexpr uint32_t kPlatWsOverlapped = 0x00000000u;  // framed window with caption
inline constexpr uint32_t kPlatWsPopup = 0x80000000u;       // no frame: the full-screen window

// Placement order for platSetWindowPos.
inline constexpr int kPlatHwndTop = 0;
inline constexpr int kPlatHwndBottom = 1;
// Flags for platSetWindowPos.
inline constexpr uint32_t kPlatSwpNoActivate = 0x0010u;

// Registers the window procedure under a class name. True on success.
bool platRegisterClass(const char* className, PlatWndProc proc);
void platUnregisterClass(const char* className);

// Creates the window of a registered class at screen position (x, y) with
// the given outer size. Windowed (kPlatWsOverlapped): the outer size includes
// the frame (SM_CXFRAME wide, SM_CYFRAME + SM_CYSMCAPTION tall), so the client
// area is width - SM_CXFRAME by height - SM_CYFRAME - SM_CYSMCAPTION.
// Full screen (kPlatWsPopup): the client area is the whole window.
// Null on failure. The window is hidden until platShowWindow.
PlatWindow* platCreateWindow(const char* className, const char* title, uint32_t style, int x,
                             int y, int width, int height);
void platShowWindow(PlatWindow* window);
// Sends WM_PAINT to the window procedure at once when the window needs painting.
void platUpdateWindow(PlatWindow* window);
// Moves and resizes the window (outer rectangle) and places it on top or at the
// bottom of the others. When the position changes WM_MOVE is posted (lParam:
// client x in the low 16 bits, client y in the high 16 bits, screen
// coordinates); when the size changes WM_SIZE is posted (lParam: client width
// low, client height high). kPlatHwndBottom means the window has given up the
// foreground (it is not raised). True on success.
bool platSetWindowPos(PlatWindow* window, int insertAfter, int x, int y, int width, int height,
                      uint32_t flags);
// The outer rectangle in screen coordinates (right and bottom exclusive).
bool platGetWindowRect(PlatWindow* window, PlatRect* rect);
// Marks the window as painted (rect null: all of it).
void platValidateRect(PlatWindow* window, const PlatRect* rect);
// The default handling of a message the window procedure does not handle.
intptr_t platDefWindowProc(PlatWindow* window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam);

// ---------------------------------------------------------------- cursor
// Shows or hides the mouse pointer through a display counter that starts at 0
// (shown while >= 0). Returns the new counter.
int platShowCursor(bool show);
// Moves the pointer to a position in screen coordinates (held inside the clip
// rectangle). When it lands on the client area the move is reported as
// WM_MOUSEMOVE, as any other move.
bool platSetCursorPos(int x, int y);
// Confines the pointer to a rectangle of screen coordinates (right and bottom
// inclusive); null, or a rectangle that holds the whole screen, frees it.
bool platClipCursor(const PlatRect* rect);

// ---------------------------------------------------------------- messages
inline constexpr uint32_t WM_NULL = 0;
inline constexpr uint32_t WM_DESTROY = 2;
inline constexpr uint32_t WM_MOVE = 3;
inline constexpr uint32_t WM_SIZE = 5;
inline constexpr uint32_t WM_PAINT = 15;
inline constexpr uint32_t WM_CLOSE = 16;
inline constexpr uint32_t WM_QUIT = 18;
inline constexpr uint32_t WM_ACTIVATEAPP = 28;  // wParam 0: lost the foreground, else gained
inline constexpr uint32_t WM_KEYDOWN = 256;     // wParam: virtual-key code
inline constexpr uint32_t WM_KEYUP = 257;
inline constexpr uint32_t WM_CHAR = 258;        // wParam: character code
inline constexpr uint32_t WM_TIMER = 275;       // wParam: timer id
// Mouse messages: lParam holds the client x in its low 16 bits and the client
// y in its high 16 bits, both signed (full screen: pixels of the display mode).
inline constexpr uint32_t WM_MOUSEMOVE = 512;
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
inline constexpr uint32_t WM_LBUTTONUP = 514;
inline constexpr uint32_t WM_RBUTTONDOWN = 516;
inline constexpr uint32_t WM_RBUTTONUP = 517;

// Virtual-key codes.
inline constexpr uint32_t VK_BACK = 8;
inline constexpr uint32_t VK_TAB = 9;
inline constexpr uint32_t VK_RETURN = 13;
inline constexpr uint32_t VK_SHIFT = 16;
inline constexpr uint32_t VK_CONTROL = 17;
inline constexpr uint32_t VK_MENU = 18;  // Alt
inline constexpr uint32_t VK_PAUSE = 19;
inline constexpr uint32_t VK_CAPITAL = 20;
inline constexpr uint32_t VK_ESCAPE = 27;
inline constexpr uint32_t VK_SPACE = 32;
inline constexpr uint32_t VK_PRIOR = 33;  // Page Up
inline constexpr uint32_t VK_NEXT = 34;   // Page Down
inline constexpr uint32_t VK_END = 35;
inline constexpr uint32_t VK_HOME = 36;
inline constexpr uint32_t VK_LEFT = 37;
inline constexpr uint32_t VK_UP = 38;
inline constexpr uint32_t VK_RIGHT = 39;
inline constexpr uint32_t VK_DOWN = 40;
inline constexpr uint32_t VK_INSERT = 45;
inline constexpr uint32_t VK_DELETE = 46;
// Digits are '0'..'9' (48..57) and letters 'A'..'Z' (65..90).
inline constexpr uint32_t VK_NUMPAD0 = 0x60;  // ..VK_NUMPAD0 + 9
inline constexpr uint32_t VK_MULTIPLY = 0x6A;
inline constexpr uint32_t VK_ADD = 0x6B;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_DECIMAL = 0x6E;
inline constexpr uint32_t VK_DIVIDE = 0x6F;
inline constexpr uint32_t VK_F1 = 0x70;  // ..VK_F1 + 11
inline constexpr uint32_t VK_OEM_1 = 0xBA;      // ; :
inline constexpr uint32_t VK_OEM_PLUS = 0xBB;   // = +
inline constexpr uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;  // - _
inline constexpr uint32_t VK_OEM_PERIOD = 0xBE;
inline constexpr uint32_t VK_OEM_2 = 0xBF;      // / ?
inline constexpr uint32_t VK_OEM_3 = 0xC0;      // ` ~
inline constexpr uint32_t VK_OEM_4 = 0xDB;      // [ {
inline constexpr uint32_t VK_OEM_5 = 0xDC;      // backslash |
inline constexpr uint32_t VK_OEM_6 = 0xDD;      // ] }
inline constexpr uint32_t VK_OEM_7 = 0xDE;      // ' "

// Packs a client position into a mouse message's lParam, and back.
inline intptr_t platMakePointParam(int x, int y) {
  return static_cast<intptr_t>(static_cast<int32_t>(
      (static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) << 16)));
}

struct PlatMessage {
  PlatWindow* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// Waits until a message is there and takes it. Returns 0 when the message is
// WM_QUIT (after platPostQuitMessage, or once the window has been destroyed),
// otherwise non-zero. Closing the window (its close box, the session ending)
// arrives as WM_DESTROY; the window is gone after that message is dispatched.
// Posted messages and input come in order; WM_TIMER comes only when nothing
// else is waiting, and at most one is ever pending per timer: a tick that takes
// longer than the period delays the next one, ticks are never queued up.
int platGetMessage(PlatMessage* msg);
// Nothing to translate: keys arrive as WM_KEYDOWN/WM_KEYUP, text as WM_CHAR.
void platTranslateMessage(const PlatMessage* msg);
// Hands the message to the window procedure and returns its result.
intptr_t platDispatchMessage(const PlatMessage* msg);
// Queues a message for the window (delivered by platGetMessage).
bool platPostMessage(PlatWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Makes platGetMessage return 0 once the messages already queued are taken.
void platPostQuitMessage(int exitCode);

// Starts (or restarts) timer `id` of the window with a period in milliseconds;
// WM_TIMER carries the id in wParam. Returns the id (the result the shell
// keeps for platKillTimer).
uintptr_t platSetTimer(PlatWindow* window, uintptr_t id, uint32_t periodMs);
bool platKillTimer(PlatWindow* window, uintptr_t id);

// ---------------------------------------------------------------- display device
// One device, one primary surface of 32-bit pixels in the display mode set:
// blue in bits 0-7, green 8-15, red 16-23. In full screen the surface is what
// the player sees (the SDL backend shows it scaled to fit the desktop, the
// headless backend keeps it in memory for tests); each unlock shows it.
struct PlatDisplay;
struct PlatSurface;

// Cooperative level flags.
inline constexpr uint32_t kPlatDisplayFullscreen = 0x01u;
inline constexpr uint32_t kPlatDisplayExclusive = 0x10u;

enum PlatLockResult : int {
  kPlatLockOk = 0,
  kPlatLockStillDrawing = 1,  // the surface is busy: try again
  kPlatLockFailed = 2,        // lost or missing surface: skip this frame
};

// Each returns true on success; on failure nothing is created.
bool platDisplayCreate(PlatDisplay** display);
bool platDisplaySetCooperativeLevel(PlatDisplay* display, PlatWindow* window, uint32_t flags);
// Width and height of the mode in pixels, bits per pixel (only 32 is offered).
bool platDisplaySetMode(PlatDisplay* display, int width, int height, int bitsPerPixel);
// The primary surface, of the size of the mode set.
bool platDisplayCreatePrimary(PlatDisplay* display, PlatSurface** surface);
// Locks the whole surface: its first pixel and the distance between rows in
// bytes (at least 4 * width). A surface must be unlocked before the next lock.
PlatLockResult platSurfaceLock(PlatSurface* surface, void** pixels, int* pitchBytes);
// Unlocks; in full screen this brings the surface to the screen.
bool platSurfaceUnlock(PlatSurface* surface);
void platSurfaceRelease(PlatSurface* surface);
// Releases the device (and leaves the display mode). Null is ignored.
void platDisplayRelease(PlatDisplay* display);

// ---------------------------------------------------------------- windowed frame copy
// A device context of the window's client area.
struct PlatDC;

// The description of a frame to copy: width, height (negative: top row first),
// planes 1, 32 bits per pixel, compression 0 (none), image size in bytes.
struct PlatBitmapInfo {
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t sizeImage;
};

PlatDC* platGetDC(PlatWindow* window);
void platReleaseDC(PlatWindow* window, PlatDC* dc);
// Copies the source rectangle of the frame into the destination rectangle of
// the client area, stretching when the two differ (pixels as on the primary
// surface). Only 32-bit uncompressed frames are accepted. Returns the number
// of frame lines copied, 0 on failure.
int platStretchDIBits(PlatDC* dc, int dstX, int dstY, int dstWidth, int dstHeight, int srcX,
                      int srcY, int srcWidth, int srcHeight, const void* bits,
                      const PlatBitmapInfo* info);

// ---------------------------------------------------------------- sound device
// One device; static buffers each hold a whole sound in PCM and play it once
// or looping. The backend mixes all playing buffers.
struct PlatSoundDevice;
struct PlatSoundBuffer;

// Cooperative level of the sound device: the normal, shared level.
inline constexpr uint32_t kPlatSoundNormal = 1;
// Buffer flag: the whole sound is written once and played many times.
inline constexpr uint32_t kPlatSoundStatic = 2;
// The largest buffer offered, in bytes.
inline constexpr uint32_t kPlatSoundMaxBytes = 0x0FFFFFFFu;

// The wave format: format tag (1 = PCM), channels, samples per second,
// average bytes per second, block alignment (bytes per sample frame), bits per
// sample and the size of any extra format bytes.
struct PlatWaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraSize;
};
inline constexpr uint16_t kPlatWaveFormatPcm = 1;

// True on success; on failure nothing is created (a machine without any
// audio output fails platSoundCreate).
bool platSoundCreate(PlatSoundDevice** device);
bool platSoundSetCooperativeLevel(PlatSoundDevice* device, PlatWindow* window, uint32_t level);
// A buffer of `bytes` bytes (1..kPlatSoundMaxBytes) in the format given. Formats
// offered: PCM, 1 or 2 channels, 8 or 16 bits per sample, 100..200000 samples
// per second, block alignment = channels * bits / 8. Other formats fail.
// A new buffer holds silence and is stopped at position 0.
bool platSoundCreateBuffer(PlatSoundDevice* device, const PlatWaveFormat* format, uint32_t bytes,
                           uint32_t flags, PlatSoundBuffer** buffer);
// Locks `bytes` bytes from `offset` for writing. The area may wrap around the
// end of the buffer: the first part, and the second (null, 0 when none).
bool platSoundBufferLock(PlatSoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                         uint32_t* bytes1, void** part2, uint32_t* bytes2);
// Unlocks with the sizes written; the backend takes up the new contents here.
bool platSoundBufferUnlock(PlatSoundBuffer* buffer, void* part1, uint32_t bytes1, void* part2,
                           uint32_t bytes2);
// Play position in bytes from the start.
bool platSoundBufferSetPosition(PlatSoundBuffer* buffer, uint32_t position);
// Plays from the current position, to the end or looping. Playing a playing
// buffer only changes the looping.
bool platSoundBufferPlay(PlatSoundBuffer* buffer, bool looping);
bool platSoundBufferStop(PlatSoundBuffer* buffer);
bool platSoundBufferIsPlaying(const PlatSoundBuffer* buffer);
// Null is ignored.
void platSoundBufferRelease(PlatSoundBuffer* buffer);
// Buffers not yet released stay valid until released. Null is ignored.
void platSoundRelease(PlatSoundDevice* device);

// ---------------------------------------------------------------- RIFF reader
// Reads RIFF files (WAV) chunk by chunk. A chunk is an id of four characters,
// a 32-bit little-endian size and that many bytes, padded to an even length;
// "RIFF" and "LIST" chunks begin with a form type of four characters and hold
// further chunks. Sizes are never trusted: a chunk is cut to what its parent
// and the file hold, and every read stays inside the chunk descended into last.
struct PlatRiff;

// Four characters as one id, first character in the low byte.
constexpr uint32_t platFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

struct PlatRiffChunk {
  uint32_t id;          // chunk id
  uint32_t size;        // bytes of data (for RIFF/LIST including the form type), cut to what is there
  uint32_t formType;    // form type of a RIFF or LIST chunk, else 0
  uint32_t dataOffset;  // file offset of the data (for RIFF/LIST: of the form type)
};

enum PlatRiffDescend : int {
  kPlatRiffNext = 0,       // take the chunk that begins at the current position
  kPlatRiffFindChunk = 1,  // search for chunk->id, skipping others
  kPlatRiffFindRiff = 2,   // search for a "RIFF" chunk of form type chunk->formType
  kPlatRiffFindList = 3,   // search for a "LIST" chunk of form type chunk->formType
};

// Opens a file for reading; null on failure.
PlatRiff* platRiffOpen(const char* path);
// Reads from memory the caller keeps alive until platRiffClose.
PlatRiff* platRiffOpenMemory(const void* data, size_t size);
// Descends into a chunk from the current position: searches or takes the next
// as `mode` says, never past the end of `parent` (null: the file). On success
// fills `chunk` and leaves the position at the start of the chunk's data (after
// the form type for RIFF/LIST); on failure returns false and the position is
// unspecified inside the parent.
bool platRiffDescend(PlatRiff* riff, PlatRiffChunk* chunk, const PlatRiffChunk* parent, int mode);
// Reads up to `count` bytes of the chunk descended into last (or of the file
// when there is none). Returns the bytes read, 0 at its end, -1 on error.
int32_t platRiffRead(PlatRiff* riff, void* buffer, int32_t count);
// Leaves a chunk: the position moves past its end (and its pad byte).
bool platRiffAscend(PlatRiff* riff, const PlatRiffChunk* chunk);
// Null is ignored.
void platRiffClose(PlatRiff* riff);
