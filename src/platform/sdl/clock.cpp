// SDL backend: the clock and the metrics.
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/platform_internal.h"
#include "platform/sdl/sdl_internal.h"

namespace {

const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

}  // namespace

int32_t platClock() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - gProcessStart)
                .count();
  return static_cast<int32_t>(ms & 0x7FFFFFFF);
}

int32_t platSeedClock() {
  const int32_t reading = platClock();
  platRecordSeed(reading);
  return reading;
}

bool sdlVideoReady() {
  static int state = 0;  // 0 not tried, 1 ready, -1 failed
  if (state == 0) {
    state = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : -1;
    // A driver that shows nothing is no display: the game would run unseen
    // with no way to close it. It then fails like a machine without one.
    const char* driver = state == 1 ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      state = -1;
    }
    // However the process ends (also through exit), give the desktop back:
    // pointer shown and free, full-screen window gone.
    if (state == 1) std::atexit(SDL_Quit);
  }
  return state == 1;
}

int platGetSystemMetrics(int metric) {
  if (metric == kSmCxFrame) return kPlatFrameWidth;
  if (metric == kSmCyFrame) return kPlatFrameHeight;
  if (metric == kSmCySmCaption) return kPlatSmallCaption;
  if (metric != kSmCxScreen && metric != kSmCyScreen) return 0;
  // In full screen the screen is the display mode; otherwise the desktop.
  if (sdlWindowIsPopup() && sdlModeWidth() > 0)
    return metric == kSmCxScreen ? sdlModeWidth() : sdlModeHeight();
  SDL_DisplayMode mode{};
  if (!sdlVideoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return metric == kSmCxScreen ? mode.w : mode.h;
}
