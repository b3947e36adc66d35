#pragma once
// The headless runner's machinery: a script of timed input events, the ticks
// at which screenshots are taken, and a run of the real program on the
// headless backend. The runner tool and the shell tests share it.
//
// Script: one event per line, "#" starts a comment:
//   <tick> move <x> <y>          mouse to client position (x, y)
//   <tick> down left|right       button pressed
//   <tick> up left|right         button released
//   <tick> key <key>             key pressed   (<key>: a number, a letter or
//   <tick> keyup <key>           key released   digit, or LEFT UP RIGHT DOWN
//                                               SPACE ENTER DELETE ESCAPE
//                                               CTRL SHIFT CAPSLOCK)
//   <tick> char <code>           a character message
//   <tick> focus lost|back       the window loses or regains the foreground
//   <tick> close                 the player closes the window
//   <tick> clock <ms>            a clock reading the game seeds its random
//                                source from (a recorded game holds them)
// An event at tick T is delivered after T timer ticks have been handled
// (tick 0: before the first). A screenshot at tick T shows the screen after
// the T-th tick. Ticks never go back from one line to the next. The clock
// readings are handed out in order, one for each seeding of the game, in
// place of the backend's own clock, until they run out.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/settings.h"
#include "shell/shell.h"

enum ScriptEventKind : int { kEvMove, kEvButton, kEvKey, kEvChar, kEvFocus, kEvClose, kEvClock };

struct ScriptEvent {
  int tick;
  ScriptEventKind kind;
  int a;  // x, button, key code, character, focus (1 back, 0 lost), clock reading
  int b;  // y, or 1 for down / 0 for up
};

struct ScriptShot {
  int tick;
  std::string path;
};

struct RunnerPlan {
  int ticks = 100;
  int screenWidth = 1024, screenHeight = 768;  // the desktop the backend reports
  std::vector<ScriptEvent> events;
  std::vector<ScriptShot> shots;
  // Called after each tick's screenshots, before its events are queued (tests
  // look at the program's state there).
  void (*observe)(int ticksHandled, void* user) = nullptr;
  void* observeUser = nullptr;
  // Called once the backend is reset, before the program starts (tests make
  // a device step fail there).
  void (*prepare)() = nullptr;
};

inline int runnerKeyCode(const std::string& word) {
  static const struct {
    const char* name;
    uint32_t key;
  } kNames[] = {{"LEFT", VK_LEFT},       {"UP", VK_UP},         {"RIGHT", VK_RIGHT},
                {"DOWN", VK_DOWN},       {"SPACE", VK_SPACE},   {"ENTER", VK_RETURN},
                {"RETURN", VK_RETURN},   {"DELETE", VK_DELETE}, {"ESCAPE", VK_ESCAPE},
                {"ESC", VK_ESCAPE},      {"CTRL", VK_CONTROL},  {"SHIFT", VK_SHIFT},
                {"CAPSLOCK", VK_CAPITAL}};
  std::string upper;
  for (char c : word) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& n : kNames) {
    if (upper == n.name) return static_cast<int>(n.key);
  }
  if (upper.size() == 1 && std::isalnum(static_cast<unsigned char>(upper[0]))) return upper[0];
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 0);
  if (!word.empty() && end != nullptr && *end == '\0' && v > 0 && v < 256) return int(v);
  return -1;
}

// Where mouse moves may go: the client area, 800 x 600 in windowed mode, the
// display mode in full screen. 0 x 0: anywhere a mouse message can carry.
struct ScriptArea {
  int width = 0;
  int height = 0;
};

// Reads a script; false with a message naming the line on the first error:
// a line that is not an event, a tick smaller than the one before, a move
// outside the area.
inline bool parseRunnerScript(std::istream& in, std::vector<ScriptEvent>& events,
                              std::string& error, ScriptArea area = {}) {
  std::string line;
  int number = 0;
  long lastTick = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string tickWord, what;
    if (!(words >> tickWord)) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    char* end = nullptr;
    const long tick = std::strtol(tickWord.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || tick < 0 || tick > 100000000) return fail("bad tick");
    if (tick < lastTick) {
      return fail("tick " + std::to_string(tick) + " comes after tick " + std::to_string(lastTick));
    }
    lastTick = tick;
    if (!(words >> what)) return fail("no event");
    ScriptEvent ev{static_cast<int>(tick), kEvMove, 0, 0};
    std::string arg;
    if (what == "move") {
      long x, y;
      if (!(words >> x >> y) || x < -32768 || x > 32767 || y < -32768 || y > 32767) {
        return fail("move needs x and y in -32768 ... 32767");
      }
      if (area.width > 0 && (x < 0 || x >= area.width || y < 0 || y >= area.height)) {
        return fail("move " + std::to_string(x) + " " + std::to_string(y) +
                    " is outside the " + std::to_string(area.width) + " x " +
                    std::to_string(area.height) + " window");
      }
      ev.kind = kEvMove;
      ev.a = int(x);
      ev.b = int(y);
    } else if (what == "down" || what == "up") {
      if (!(words >> arg) || (arg != "left" && arg != "right")) return fail("left or right");
      ev.kind = kEvButton;
      ev.a = arg == "left" ? 0 : 1;
      ev.b = what == "down" ? 1 : 0;
    } else if (what == "key" || what == "keyup") {
      if (!(words >> arg)) return fail("no key");
      ev.kind = kEvKey;
      ev.a = runnerKeyCode(arg);
      if (ev.a < 0) return fail("unknown key");
      ev.b = what == "key" ? 1 : 0;
    } else if (what == "char") {
      long code;
      if (!(words >> code) || code < 0 || code > 255) return fail("char needs 0 ... 255");
      ev.kind = kEvChar;
      ev.a = int(code);
    } else if (what == "focus") {
      if (!(words >> arg) || (arg != "lost" && arg != "back")) return fail("lost or back");
      ev.kind = kEvFocus;
      ev.a = arg == "back" ? 1 : 0;
    } else if (what == "close") {
      ev.kind = kEvClose;
    } else if (what == "clock") {
      long long ms;
      if (!(words >> ms) || ms < INT32_MIN || ms > INT32_MAX) return fail("clock needs a reading");
      ev.kind = kEvClock;
      ev.a = int(ms);
    } else {
      return fail("unknown event");
    }
    if (words >> arg) return fail("more than one event on the line");
    events.push_back(ev);
  }
  return true;
}

// "<tick>:<file>", tick 1 or later.
inline bool parseRunnerShot(const std::string& spec, ScriptShot& shot) {
  const size_t colon = spec.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= spec.size()) return false;
  char* end = nullptr;
  const long tick = std::strtol(spec.substr(0, colon).c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || tick < 1) return false;
  shot.tick = static_cast<int>(tick);
  shot.path = spec.substr(colon + 1);
  return true;
}

// A 24-bit bitmap, bottom row first. True when the whole file was written.
inline bool writeRunnerBmp(const char* path, const uint32_t* pixels, int width, int height,
                           int pitch) {
  if (pixels == nullptr || width <= 0 || height <= 0 || width > 65536 || height > 65536) {
    return false;
  }
  const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * uint32_t(height);
  uint8_t header[54] = {};
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  header[0] = 'B';
  header[1] = 'M';
  put32(2, 54 + imageBytes);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  header[26] = 1;
  header[28] = 24;
  put32(34, imageBytes);
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  std::vector<uint8_t> row(rowBytes, 0);
  for (int y = height - 1; y >= 0 && ok; --y) {
    const uint32_t* src = pixels + int64_t(y) * pitch;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<uint8_t>(src[x]);
      row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(src[x] >> 16);
    }
    ok = std::fwrite(row.data(), 1, rowBytes, f) == rowBytes;
  }
  return std::fclose(f) == 0 && ok;
}

// What the player sees: the window's client area in windowed mode, the
// primary surface in full screen.
inline HeadlessSurfaceView runnerScreen() {
  if (gSettings.windowed != 0) return headlessWindowClient();
  return headlessPrimarySurface();
}

inline bool writeRunnerScreenshot(const char* path) {
  const HeadlessSurfaceView v = runnerScreen();
  return writeRunnerBmp(path, v.pixels, v.width, v.height, v.pitchPixels);
}

struct RunnerState {
  const RunnerPlan* plan;
  int failedShots;
};

inline void runnerQueue(const RunnerPlan& plan, int tick) {
  for (const ScriptEvent& ev : plan.events) {
    if (ev.tick != tick) continue;
    switch (ev.kind) {
      case kEvMove: headlessPostMouseMove(ev.a, ev.b); break;
      case kEvButton: headlessPostButton(ev.a, ev.b != 0); break;
      case kEvKey: headlessPostKey(static_cast<uint32_t>(ev.a), ev.b != 0); break;
      case kEvChar: headlessPostChar(static_cast<uint32_t>(ev.a)); break;
      case kEvFocus: headlessPostFocus(ev.a != 0); break;
      case kEvClose: headlessPostClose(); break;
      case kEvClock: break;  // handed to the backend before the run
    }
  }
}

inline void runnerTickHook(int ticksHandled, void* user) {
  RunnerState& state = *static_cast<RunnerState*>(user);
  for (const ScriptShot& shot : state.plan->shots) {
    if (shot.tick == ticksHandled && !writeRunnerScreenshot(shot.path.c_str())) {
      ++state.failedShots;
    }
  }
  if (state.plan->observe != nullptr) state.plan->observe(ticksHandled, state.plan->observeUser);
  runnerQueue(*state.plan, ticksHandled);
}

// Runs the program in the current directory. Returns the program's result
// (when it ends by closing the window; the Escape exits end the process), or
// 3 when a screenshot could not be written.
inline int runRunnerPlan(const RunnerPlan& plan) {
  headlessReset();
  headlessSetScreenSize(plan.screenWidth, plan.screenHeight);
  headlessSetTickLimit(plan.ticks);
  std::vector<int32_t> readings;
  for (const ScriptEvent& ev : plan.events) {
    if (ev.kind == kEvClock) readings.push_back(ev.a);
  }
  headlessSetSeedClockReadings(readings.data(), static_cast<int>(readings.size()));
  RunnerState state{&plan, 0};
  headlessSetTickHook(runnerTickHook, &state);
  if (plan.prepare != nullptr) plan.prepare();
  runnerQueue(plan, 0);
  const int result = RunProgram();
  headlessSetTickHook(nullptr, nullptr);
  return state.failedShots != 0 ? 3 : result;
}
