// The recorder: the player's input and the seed clock readings, written as a
// script of the headless runner while the game runs. Lines are flushed at the
// end of each tick that wrote any, so a game that crashes still leaves its
// input up to the crash. A write that fails ends the recording; the game is
// never stopped by it.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/platform_internal.h"

namespace {

struct Recorder {
  FILE* file = nullptr;
  int ticks = 0;
  long ticksAt = -1;  // file offset of the runner line's tick count
  bool dirty = false;
  bool closed = false;  // "close" written: later input is not the game's
  char error[160] = {};
  bool errorPending = false;
};

Recorder gRecorder;

// The tick count is written in a field this wide, so it can be rewritten in
// place as the recording grows.
constexpr int kTicksField = 10;

void fail(const char* what) {
  Recorder& r = gRecorder;
  std::snprintf(r.error, sizeof r.error, "%s: %s", what, std::strerror(errno));
  r.errorPending = true;
  if (r.file != nullptr) std::fclose(r.file);
  r.file = nullptr;
}

bool writeTicks() {
  Recorder& r = gRecorder;
  const long end = std::ftell(r.file);
  return end >= 0 && std::fseek(r.file, r.ticksAt, SEEK_SET) == 0 &&
         std::fprintf(r.file, "%-*d", kTicksField, r.ticks + 1) == kTicksField &&
         std::fseek(r.file, end, SEEK_SET) == 0;
}

void flush() {
  Recorder& r = gRecorder;
  if (r.file == nullptr || !r.dirty) return;
  r.dirty = false;
  if (!writeTicks() || std::fflush(r.file) != 0) fail("recording not written");
}

void line(const char* format, int a = 0, int b = 0) {
  Recorder& r = gRecorder;
  if (r.file == nullptr || r.closed) return;
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  if (std::fprintf(r.file, "%d %s\n", r.ticks, text) < 0) {
    fail("recording not written");
    return;
  }
  r.dirty = true;
}

// The runner's names for the keys that have one; letters and digits as
// themselves, other keys as numbers.
const char* keyName(uintptr_t key) {
  switch (key) {
    case VK_LEFT: return "LEFT";
    case VK_UP: return "UP";
    case VK_RIGHT: return "RIGHT";
    case VK_DOWN: return "DOWN";
    case VK_SPACE: return "SPACE";
    case VK_RETURN: return "ENTER";
    case VK_DELETE: return "DELETE";
    case VK_ESCAPE: return "ESCAPE";
    case VK_CONTROL: return "CTRL";
    case VK_SHIFT: return "SHIFT";
    case VK_CAPITAL: return "CAPSLOCK";
    default: return nullptr;
  }
}

void keyLine(const char* event, uintptr_t key) {
  if (const char* name = keyName(key)) {
    char format[32];
    std::snprintf(format, sizeof format, "%s %s", event, name);
    line(format);
  } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    char format[32];
    std::snprintf(format, sizeof format, "%s %c", event, static_cast<char>(key));
    line(format);
  } else if (key < 256) {
    char format[32];
    std::snprintf(format, sizeof format, "%s %%d", event);
    line(format, static_cast<int>(key));
  }
}

}  // namespace

bool platRecordStart(const char* path, const char* header, int screenWidth, int screenHeight) {
  Recorder& r = gRecorder;
  if (r.file != nullptr) platRecordStop(nullptr);
  r = Recorder{};
  if (path == nullptr) return false;
  // "x": a file that is there already is never replaced.
  r.file = std::fopen(path, "wx");
  if (r.file == nullptr) {
    fail("recording not made");
    return false;
  }
  if (header != nullptr && std::fputs(header, r.file) < 0) {
    fail("recording not written");
    return false;
  }
  std::fputs("# runner: --ticks ", r.file);
  r.ticksAt = std::ftell(r.file);
  if (r.ticksAt < 0 || std::fprintf(r.file, "%-*d --screen %dx%d\n", kTicksField, 1,
                                    screenWidth, screenHeight) < 0 ||
      std::fflush(r.file) != 0) {
    fail("recording not written");
    return false;
  }
  return true;
}

bool platRecording() { return gRecorder.file != nullptr; }

int platRecordTicks() { return gRecorder.ticks; }

void platRecordStop(const char* trailer) {
  Recorder& r = gRecorder;
  if (r.file == nullptr) return;
  r.dirty = true;
  flush();
  if (r.file == nullptr) return;
  if (trailer != nullptr && std::fputs(trailer, r.file) < 0) {
    fail("recording not written");
    return;
  }
  if (std::fclose(r.file) != 0) {
    r.file = nullptr;
    fail("recording not written");
    return;
  }
  r.file = nullptr;
}

const char* platRecordTakeError() {
  Recorder& r = gRecorder;
  if (!r.errorPending) return nullptr;
  r.errorPending = false;
  return r.error;
}

void platRecordInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (gRecorder.file == nullptr) return;
  const int32_t word = static_cast<int32_t>(lParam);
  switch (message) {
    case WM_MOUSEMOVE: {
      const int x = static_cast<int16_t>(word & 0xFFFF);
      const int y = word >> 16;
      line("move %d %d", x, y);
      break;
    }
    case WM_LBUTTONDOWN: line("down left"); break;
    case WM_LBUTTONUP: line("up left"); break;
    case WM_RBUTTONDOWN: line("down right"); break;
    case WM_RBUTTONUP: line("up right"); break;
    case WM_KEYDOWN: keyLine("key", wParam); break;
    case WM_KEYUP: keyLine("keyup", wParam); break;
    case WM_CHAR:
      if (wParam < 256) line("char %d", static_cast<int>(wParam));
      break;
    case WM_ACTIVATEAPP: line(wParam != 0 ? "focus back" : "focus lost"); break;
    default: break;
  }
}

void platRecordClose() {
  line("close");
  gRecorder.closed = true;
}

void platRecordSeed(int32_t reading) { line("clock %d", reading); }

void platRecordTick() {
  Recorder& r = gRecorder;
  if (r.file == nullptr) return;
  r.ticks++;
  flush();
}
