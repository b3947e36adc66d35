/*
 * Turns window messages into the shared input record. Key presses set held flags and the last key,
 * button messages mark clicks, and mouse moves store a position scaled to the 800 by 600 frame in
 * full screen.
 */
#include "platform/platform.h"
#include "shell/input_state.h"

InputState gInput;

int keyFlagOf(uintptr_t virtualKey) {
  switch (virtualKey) {
    case VK_LEFT: return kKeyLeft;
    case VK_UP: return kKeyUp;
    case VK_RIGHT: return kKeyRight;
    case VK_DOWN: return kKeyDown;
    case VK_SPACE: return kKeySpace;
    case VK_RETURN: return kKeyEnter;
    case VK_DELETE: return kKeyDelete;
    case VK_ESCAPE: return kKeyEscape;
    case VK_CONTROL: return kKeyCtrl;
    case VK_SHIFT: return kKeyShift;
    case VK_CAPITAL: return kKeyCapsLock;
    default: return -1;
  }
}

bool handleInputMessage(InputState& in, uint32_t message, uintptr_t wParam, intptr_t lParam,
                        int32_t windowed, int32_t resolutionX, int32_t resolutionY) {
  switch (message) {
    case WM_KEYDOWN: {
      in.lastKey = static_cast<int32_t>(wParam);
      const int flag = keyFlagOf(wParam);
      if (flag >= 0) in.keys[flag] = 1;
      return true;
    }
    case WM_KEYUP: {
      // Only releasing the key last pressed clears it, so letting go of an earlier key keeps a
      // newer press.
      if (in.lastKey == static_cast<int32_t>(wParam)) in.lastKey = 0;
      const int flag = keyFlagOf(wParam);
      if (flag >= 0) in.keys[flag] = 0;
      return true;
    }
    case WM_LBUTTONDOWN: in.leftClick = 0; in.leftHeld = -1; return true;
    // A click counts as done on release: leftClick stays -1 until the frame driver takes it and
    // resets it.
    case WM_LBUTTONUP: in.leftClick = -1; in.leftHeld = 0; return true;
    case WM_RBUTTONDOWN: in.rightClick = 0; in.rightHeld = -1; return true;
    case WM_RBUTTONUP: in.rightClick = -1; in.rightHeld = 0; return true;
    case WM_MOUSEMOVE: {
      const int32_t word = static_cast<int32_t>(lParam);
      int32_t x = word & 0xFFFF;   // low half, unsigned
      int32_t y = word >> 16;      // high half, arithmetic shift keeps the sign
      if (windowed == 0) {
        // Products of a 16-bit position and a resolution can pass 2^31 for
        // absurd resolutions: compute in 64 bits.
        if (resolutionX > 0) x = static_cast<int32_t>(int64_t(x) * 800 / resolutionX);
        // With a resolution of 1600 by 1200, a position of 800, 600 becomes 400, 300. A resolution
        // of 0 or less leaves the value unscaled.
        if (resolutionY > 0) y = static_cast<int32_t>(int64_t(y) * 600 / resolutionY);
      }
      in.rawX = x;
      in.rawY = y;
      return true;
    }
    case WM_CHAR: return true;
    default: return false;
  }
}
