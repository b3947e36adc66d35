#pragma once
// The application shell: start-up, the one window and its procedure, the
// timer-driven frame loop, the frame driver's screen states, cursor placement
// and the shut-down paths.
#include <cstdint>

#include "platform/platform.h"
#include "shell/input_state.h"

inline constexpr const char* kWindowClass = "kt_engine1";
inline constexpr uint32_t kTimerPeriodMs = 50;

struct Shell {
  PlatWindow* window = nullptr;
  int32_t screenWidth = 0, screenHeight = 0;  // taken once after the window is shown
  int32_t originX = 0, originY = 0;           // screen position of the client area
  PlatRect cursorClip = {};
  PlatRect wholeScreen = {};
};

extern Shell gShell;

// The program: start-up, the message loop, shut-down. Returns 0 when the
// window has been closed; the Escape exits of the end screen and the editor
// end the process with 0, a display that cannot be set up at start with 1.
int RunProgram();

// The window procedure of the one window.
intptr_t ShellWindowProc(PlatWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// One pass of the frame driver: dispatches on the screen state.
void FrameDriver(InputState& in);

// Called after every pass of the frame driver (two per timer tick) while it is
// set: tools watch the running program there without changing it.
struct FrameWatch {
  void (*afterFrame)(void* user) = nullptr;
  void* user = nullptr;
};
extern FrameWatch gFrameWatch;

// Sets the screen state and runs its entry action (loading, title, play,
// fade, editor; the end screen has none).
void enterState(InputState& in, int state);

// Moves the mouse pointer to a frame position.
void SetCursorFrame(Shell& shell, int x, int y);
// Reads the window rectangle into the window origin.
void UpdateWindowOrigin(Shell& shell);
// Confines the pointer to the play area, or frees it to the whole screen.
void applyCursorClip(Shell& shell);
void clipCursorToScreen(Shell& shell);

// The one-time engine start-up: frame cleared, picture bank, random seed,
// magnifier patterns, 3D world.
void EngineStartup();

// Logs "ktEngExit" and releases the devices (window destruction and the
// Escape exits).
void ktEngExit();

// Ends the process with a code (the Escape exits and a failed display set-up
// at start), flushing the log on the way out.
[[noreturn]] void shellExit(int code);

// The two arrow keys of the title screen's hidden four-press sequence
// (first, second, first, second) that opens the map editor.
inline constexpr uint32_t kHiddenFirstKey = VK_RIGHT;
inline constexpr uint32_t kHiddenSecondKey = VK_LEFT;
