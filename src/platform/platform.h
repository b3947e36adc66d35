#pragma once
// The platform layer: everything the engine needs of the operating system,
// as one small API. The engine calls these in the order and with the results
// the original system relied on; the backend (SDL2 for the game, headless for
// tests and tools) is chosen at link time. Nothing outside src/platform sees
// how a backend works.
//
// This first part holds the clock, the files and the system metrics; the
// window, messages, display device and sound device follow in the same file.
#include <cstdint>

// ---------------------------------------------------------------- clock
// Milliseconds of wall time since the process started (the headless backend
// counts a manual clock instead). Returns -1 when no clock is available.
int32_t platClock();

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
int platGetSystemMetrics(int metric);
