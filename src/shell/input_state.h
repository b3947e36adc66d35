#pragma once
// The shell's one record: what the window procedure learns from the keyboard
// and the mouse, the screen state the frame driver dispatches on, and the
// frame loop's own flags. Zero at process start.
#include <cstdint>

// The keys that have a held flag, in record order.
enum KeyFlag : int {
  kKeyLeft,
  kKeyUp,
  kKeyRight,
  kKeyDown,
  kKeySpace,
  kKeyEnter,
  kKeyDelete,
  kKeyEscape,
  kKeyCtrl,
  kKeyShift,
  kKeyCapsLock,
  kKeyFlagCount
};

// The screen states.
enum GameState : int32_t {
  kStateLoading = 0,
  kStateTitle = 2,
  kStatePlay = 3,
  kStateFade = 4,
  kStateEditor = 5,
  kStateEnd = 7,
};

// Start-up phases and loop modes of the frame loop.
inline constexpr int32_t kStartupBeforeFirstTick = 13;
inline constexpr int32_t kStartupFirstTick = 14;
inline constexpr int32_t kLoopStartup = -1;
inline constexpr int32_t kLoopStartPending = 22;
inline constexpr int32_t kLoopRunning = 0;
inline constexpr int32_t kActiveCreating = 13;

struct InputState {
  int32_t lastKey;
  uint8_t keys[kKeyFlagCount];  // 1 while held
  int32_t cursorX, cursorY;     // frame coordinates the game sees this frame
  int32_t leftClick, rightClick;  // -1: a completed click not yet taken
  int32_t leftHeld, rightHeld;    // -1 while down
  int32_t screenState;
  int32_t screenValue;
  int32_t leftClickTaken;
  int32_t rightClickTaken, escapeTaken;
  int32_t lastKeyTaken;
  int32_t nextState;
  int32_t rawX, rawY;
  int32_t prevRawX, prevRawY;
  int32_t startupPhase;
  int32_t displayReady;
  int32_t active;
  int32_t resizePending;
  int32_t firstActivation;
  int32_t framesPerSecond;
  int32_t frameStart;
  int32_t elapsed;
  int32_t secondPass;
  int32_t loopMode;
  uintptr_t timerId;
  char credit[31];  // the title screen's credit line
};

extern InputState gInput;

// Applies one keyboard or mouse message to the record; returns false for a
// message that is not input. Mouse positions are scaled to the frame in full
// screen (windowed 0) by the resolution.
bool handleInputMessage(InputState& in, uint32_t message, uintptr_t wParam, intptr_t lParam,
                        int32_t windowed, int32_t resolutionX, int32_t resolutionY);

// The key flag of a virtual key, or -1 for a key without one.
int keyFlagOf(uintptr_t virtualKey);
