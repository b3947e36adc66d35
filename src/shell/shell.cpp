/*
 * Runs the program's one window. RunProgram resets the shared gShell and gInput, reads the
 * settings, creates the window, starts the display, sound and a timer, then pumps messages into
 * ShellWindowProc until the window is destroyed. Each WM_TIMER averages the pointer position and
 * runs tickPass twice, busy-waiting one frame period in between. tickPass uses startupPhase and
 * loopMode to hold back the frame driver until the window is active and the display is ready.
 * Losing activation releases the display and sends the loop back to kLoopStartPending, and
 * regaining it rebuilds the display.
 */
#include "shell/shell.h"

#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "game/game_flow.h"
#include "shell/demo_recording.h"
#include "shell/engine_log.h"
#include "shell/settings.h"
#include "sound/sound_bank.h"

Shell gShell;
FrameWatch gFrameWatch;

namespace {

// Outer size and position of the window for the configured mode.
struct WindowPlacement {
  int x, y, width, height;
};

WindowPlacement windowedPlacement() {
  // Centres an 800 x 600 client area in the resolution, so 1024 x 768 gives x 112 and y 84. The
  // outer size adds the frame width, and the frame height plus the small caption height.
  return {(gSettings.resolutionX - 800) / 2, (gSettings.resolutionY - 600) / 2,
          800 + platGetSystemMetrics(kSmCxFrame),
          600 + platGetSystemMetrics(kSmCyFrame) + platGetSystemMetrics(kSmCySmCaption)};
}

// Start-up step 15: full screen one pixel wider and taller than the mode.
void placeWindow(Shell& shell) {
  if (gSettings.windowed == 0) {
    platSetWindowPos(shell.window, kPlatHwndTop, 0, 0, gSettings.resolutionX + 1,
                     gSettings.resolutionY + 1, 0);
  } else {
    const WindowPlacement p = windowedPlacement();
    platSetWindowPos(shell.window, kPlatHwndTop, p.x, p.y, p.width, p.height, 0);
  }
}

void setCursorClipRect(Shell& shell) {
  const int32_t rx = gSettings.resolutionX;
  const int32_t ry = gSettings.resolutionY;
  if (gSettings.windowed == 0) {
    // Full screen keeps the pointer 5 pixels in from the left, right and bottom edges and 26 from
    // the top.
    shell.cursorClip = {5, 26, rx - 5, ry - 5};
  } else {
    // hx and hy are the window offsets that windowedPlacement uses, so the clip starts inside the
    // frame and caption. At 1024 x 768, hx is 112 and hy is 84.
    const int32_t hx = (rx - 800) / 2;
    const int32_t hy = (ry - 600) / 2;
    const int32_t frameX = platGetSystemMetrics(kSmCxFrame);
    const int32_t frameY = platGetSystemMetrics(kSmCyFrame);
    const int32_t caption = platGetSystemMetrics(kSmCySmCaption);
    shell.cursorClip = {hx + frameX + 5, hy + frameY + caption + 10, rx - hx - frameX - 5,
                        ry - hy - 5};
  }
}

void onActivateApp(Shell& shell, InputState& in, bool activated) {
  if (!activated) {
    // A loss is handled only from the fully active state (-1). During creation, or when already
    // inactive, it is ignored. Going back to kLoopStartPending with displayReady 0 makes tickPass
    // redo the set-up once activation returns.
    if (in.active != -1) return;
    clipCursorToScreen(shell);
    in.active = 0;
    ForceFullRefresh(gDisplay);
    in.displayReady = 0;
    in.loopMode = kLoopStartPending;
    ktreleaseDDonly(gDisplay);
    platShowCursor(true);
    platSetWindowPos(shell.window, kPlatHwndBottom, 0, 0, 50, 50, kPlatSwpNoActivate);
    return;
  }
  // Reactivation is handled only from 0. The mode is read again from the settings file, and
  // resizePending -1 lets the WM_SIZE that placeWindow causes apply it once.
  if (in.active != 0) return;
  ktGetRes(gSettings);
  platShowCursor(false);
  ktDDrawINI(gDisplay, shell.window);  // a failure shows as a surface that cannot be locked
  in.resizePending = -1;
  placeWindow(shell);
  if (gSettings.windowed != 0) UpdateWindowOrigin(shell);
  in.active = -1;
  ForceFullRefresh(gDisplay);
  applyCursorClip(shell);
}

// One pass of a timer tick (steps a to e).
void tickPass(Shell& shell, InputState& in) {
  // The first-tick check comes before the before-first-tick check, so a phase set in this pass
  // advances only on the next pass. The first pass sets kStartupFirstTick, and the second pass
  // moves it to -1 and kLoopStartPending.
  if (in.startupPhase == kStartupFirstTick) {
    in.startupPhase = -1;
    in.loopMode = kLoopStartPending;
  }
  if (in.startupPhase == kStartupBeforeFirstTick) {
    in.startupPhase = kStartupFirstTick;
    in.secondPass = 0;
    SetCursorFrame(shell, 400, 300);
    in.rawX = in.prevRawX = 400;
    in.rawY = in.prevRawY = 300;
    in.loopMode = kLoopStartup;
    in.displayReady = 0;
  }
  if (in.loopMode == kLoopRunning) {
    // Frames are driven only while the window is active. The watch hook sees every driven pass.
    if (in.active == -1) {
      FrameDriver(in);
      if (gFrameWatch.afterFrame != nullptr) gFrameWatch.afterFrame(gFrameWatch.user);
    }
  }
  if (in.loopMode == kLoopStartPending) {
    // kLoopStartPending takes two passes. The first active pass marks the display ready and, on
    // the very first activation, starts the engine. A later pass enters the loading state only on
    // that first activation, then switches to running.
    if (in.displayReady == 0) {
      if (in.active == -1) {
        in.displayReady = -1;
        if (in.firstActivation == -1) {
          applyCursorClip(shell);
          EngineStartup();
        }
      }
    } else {
      if (in.firstActivation == -1) enterState(in, kStateLoading);
      in.firstActivation = 0;
      in.loopMode = kLoopRunning;
    }
  }
  // The frame is presented only when the display is ready and the window is active.
  if (in.displayReady != 0 && in.active != 0) ktscrHtoSCREEN(gDisplay, shell.window);
}

void onTimer(Shell& shell, InputState& in) {
  // When the pointer moved, the cursor is set to the midpoint of the old and new raw positions, so
  // raw 410 and previous 400 give 405.
  if (in.rawX != in.prevRawX || in.rawY != in.prevRawY) {
    in.cursorX = (in.rawX + in.prevRawX) / 2;
    in.cursorY = (in.rawY + in.prevRawY) / 2;
    in.prevRawX = in.rawX;
    in.prevRawY = in.rawY;
  } else {
    in.cursorX = in.rawX;
    in.cursorY = in.rawY;
  }
  in.frameStart = platClock();
  tickPass(shell, in);
  // A clock reading of -1 skips the paced second pass.
  if (in.secondPass != 0 || in.frameStart == -1) {
    in.secondPass = 0;
    return;
  }
  in.cursorX = in.rawX;
  in.cursorY = in.rawY;
  // Busy pacing: nothing sleeps. A clock that runs backwards ends the wait.
  const int32_t period = 1000 / in.framesPerSecond;
  do {
    in.elapsed = platClock() - in.frameStart;
    if (in.elapsed < 0) break;
  } while (period >= in.elapsed);
  in.secondPass = -1;
  tickPass(shell, in);
  in.secondPass = 0;
  LogRecordingFailure();
}

}  // namespace

void UpdateWindowOrigin(Shell& shell) {
  PlatRect r = {};
  platGetWindowRect(shell.window, &r);
  // In windowed mode the frame and caption are added to the window's top-left corner, so the
  // origin is the client area's screen position.
  shell.originX = r.left;
  shell.originY = r.top;
  if (gSettings.windowed != 0) {
    shell.originX += platGetSystemMetrics(kSmCxFrame);
    shell.originY += platGetSystemMetrics(kSmCyFrame) + platGetSystemMetrics(kSmCySmCaption);
  }
}

void SetCursorFrame(Shell& shell, int x, int y) {
  int64_t sx = x;
  int64_t sy = y;
  // In full screen, 800 x 600 frame positions are scaled to the resolution, so (400, 300) at 1024
  // x 768 becomes (512, 384). In windowed mode they map one to one. The result is then kept
  // between 1 and the resolution minus 2.
  if (gSettings.windowed == 0) {
    // Frame position times resolution can pass 2^31 for absurd resolutions.
    sx = sx * gSettings.resolutionX / 800;
    sy = sy * gSettings.resolutionY / 600;
  }
  sx += shell.originX;
  sy += shell.originY;
  if (sx < 1) sx = 1;
  if (sx > gSettings.resolutionX - 2) sx = gSettings.resolutionX - 2;
  if (sy < 1) sy = 1;
  if (sy > gSettings.resolutionY - 2) sy = gSettings.resolutionY - 2;
  platSetCursorPos(static_cast<int>(sx), static_cast<int>(sy));
}

void applyCursorClip(Shell& shell) {
  setCursorClipRect(shell);
  platClipCursor(&shell.cursorClip);
}

void clipCursorToScreen(Shell& shell) {
  // Uses the desktop size taken once at start-up step 9.
  shell.wholeScreen = {0, 0, shell.screenWidth - 1, shell.screenHeight - 1};
  platClipCursor(&shell.wholeScreen);
}

void ktEngExit() {
  logLine("ktEngExit");
  ktreleaseDDDS(gDisplay);
}

void shellExit(int code) {
  // Recording is stopped before the process ends.
  StopRecording();
  // exit() runs the static destructors, which flush and close the log.
  std::exit(code);
}

intptr_t ShellWindowProc(PlatWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Shell& shell = gShell;
  InputState& in = gInput;
  switch (message) {
    case WM_DESTROY:
      // Posting quit makes platGetMessage return 0, which ends RunProgram's message loop.
      if (gEngineLog.flag != 0) logClose(gEngineLog);
      ktEngExit();
      platKillTimer(window, in.timerId);
      platPostQuitMessage(0);
      return 0;
    case WM_MOVE:
      UpdateWindowOrigin(shell);
      return 0;
    case WM_SIZE:
      // Acts only when onActivateApp flagged a resize. Any other WM_SIZE is ignored.
      if (in.resizePending == -1) {
        ktGetRes(gSettings);
        if (gSettings.windowed != 0) {
          UpdateWindowOrigin(shell);
        } else {
          platSetWindowPos(window, kPlatHwndTop, 0, 0, gSettings.resolutionX + 1,
                           gSettings.resolutionY + 1, 0);
        }
        in.resizePending = 0;
        ForceFullRefresh(gDisplay);
      }
      return 0;
    case WM_PAINT:
      platValidateRect(window, nullptr);
      return 0;
    case WM_ACTIVATEAPP:
      onActivateApp(shell, in, wParam != 0);
      return 0;
    case WM_TIMER:
      onTimer(shell, in);
      return 0;
    default:
      // Any other message goes to the input handler with the current mode and resolution. Messages
      // it does not take go to the default procedure.
      if (handleInputMessage(in, message, wParam, lParam, gSettings.windowed,
                             gSettings.resolutionX, gSettings.resolutionY)) {
        return 0;
      }
      return platDefWindowProc(window, message, wParam, lParam);
  }
}

int RunProgram() {
  Shell& shell = gShell;
  InputState& in = gInput;
  // A fresh start: tests and the runner may run the program more than once
  // in one process.
  in = InputState{};
  shell = Shell{};

  // 1.
  in.active = kActiveCreating;
  in.resizePending = 0;
  // firstActivation -1 makes the first start-pending passes run EngineStartup and enter the
  // loading state exactly once.
  in.firstActivation = -1;
  in.framesPerSecond = 35;
  resetSoundReady(gSoundBank);
  // The log flag is held at 0 so that nothing is logged before readLogFlag sets it.
  gEngineLog.flag = 0;
  gDisplay.firstCallLog = 1;
  // 2. The log flag, before anything is logged.
  gEngineLog.flag = readLogFlag();
  // 3. The separator and the line end are constants of the log and writers.
  // 4.
  logOpen(gEngineLog);
  // 5.
  platRegisterClass(kWindowClass, ShellWindowProc);
  // 6.
  ktGetRes(gSettings);
  // 7.
  if (gSettings.windowed == 0) {
    shell.window = platCreateWindow(kWindowClass, kWindowClass, kPlatWsPopup, 0, 0,
                                    gSettings.resolutionX, gSettings.resolutionY);
  } else {
    const WindowPlacement p = windowedPlacement();
    shell.window = platCreateWindow(kWindowClass, kWindowClass, kPlatWsOverlapped, p.x, p.y,
                                    p.width, p.height);
  }
  // 8.
  platShowWindow(shell.window);
  platUpdateWindow(shell.window);
  // 9.
  shell.screenWidth = platGetSystemMetrics(kSmCxScreen);
  shell.screenHeight = platGetSystemMetrics(kSmCyScreen);
  // The player's game is recorded from here when the settings ask for it: no
  // input has been taken yet, and the screen size is the desktop's.
  StartRecording(shell);
  // 10.
  platShowCursor(false);
  // 11.
  in.startupPhase = kStartupBeforeFirstTick;
  // 12.
  ktscrHini(gDisplay);
  // 13. Without a display there is nothing to run; nothing else is released.
  if (ktDDrawINI(gDisplay, shell.window) != 0) shellExit(1);
  // 14.
  in.active = -1;
  // 15., 16.
  placeWindow(shell);
  UpdateWindowOrigin(shell);
  // 17.
  ktInitDirectSound(gSoundBank, shell.window);
  // 18.
  gDisplay.smoothing = readSmoothing(gSettings);
  // 19. A second, faster timer would only start above 59 frames a second.
  in.timerId = platSetTimer(shell.window, 0, kTimerPeriodMs);
  // 20.
  PlatMessage msg;
  // The loop ends when platGetMessage returns 0, after WM_DESTROY has posted quit.
  while (platGetMessage(&msg) != 0) {
    platTranslateMessage(&msg);
    platDispatchMessage(&msg);
  }
  // 21.
  StopRecording();
  platUnregisterClass(kWindowClass);
  return 0;
}
