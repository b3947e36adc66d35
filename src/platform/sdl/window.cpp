// SDL backend: the window, the pointer, the messages and the timers.
//
// Windowed, the SDL window is the client area (800 x 600) placed where the
// engine's framed window would have it. Full screen, it is a desktop-sized
// full-screen window; the engine's screen coordinates are then the pixels of
// the display mode, which is shown scaled to fit, and mouse positions are
// turned back into those pixels.
#include "platform/platform_internal.h"
#include "platform/sdl/sdl_internal.h"

struct PlatWindow {
  SDL_Window* sdl;
  SDL_Renderer* renderer;
  PlatWndProc proc;
  uint32_t style;
  PlatRect rect;  // the outer rectangle as the engine placed it
  bool needsPaint;
  bool destroyed;
};

namespace {

constexpr int kQueueSize = 4096;

PlatQueued gQueue[kQueueSize];

struct World {
  PlatWindow* window;
  int cursorShowCount;
};

World gWorld;

bool isPopup(const PlatWindow* w) { return (w->style & kPlatWsPopup) != 0; }

bool live() { return gWorld.window != nullptr && !gWorld.window->destroyed; }

bool enqueue(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return platPumpPost(&gPump, message, wParam, lParam);
}

// Input from outside the program: queued, and written to a running recording.
void postInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (enqueue(message, wParam, lParam)) platRecordInput(message, wParam, lParam);
}

// The player closes the window.
void requestClose() {
  if (!gPump.closeRequested) platRecordClose();
  gPump.closeRequested = true;
}

// Window pixels to client coordinates (full screen: display-mode pixels),
// held inside the client area: a pointer that is dragged out of the window,
// or that lies on the bars beside the full-screen picture, is at its edge for
// the game, and a recorded game never holds a position a replay refuses.
void toClient(int wx, int wy, int* cx, int* cy) {
  *cx = wx;
  *cy = wy;
  int width = 0, height = 0;
  if (!isPopup(gWorld.window) || sdlModeWidth() <= 0) {
    SDL_GetWindowSize(gWorld.window->sdl, &width, &height);
  } else {
    width = sdlModeWidth();
    height = sdlModeHeight();
    SDL_Rect r = sdlFitRect(width, height);
    if (r.w > 0 && r.h > 0) {
      // Window and mode sizes are below 8192, so the products fit in 32 bits.
      int dx = wx - r.x;
      int dy = wy - r.y;
      *cx = dx >= 0 ? dx * width / r.w : -((-dx * width + r.w - 1) / r.w);
      *cy = dy >= 0 ? dy * height / r.h : -((-dy * height + r.h - 1) / r.h);
    }
  }
  if (width > 0) *cx = *cx < 0 ? 0 : (*cx >= width ? width - 1 : *cx);
  if (height > 0) *cy = *cy < 0 ? 0 : (*cy >= height ? height - 1 : *cy);
}

// Client coordinates to window pixels (the centre of the mode pixel).
void toWindow(int cx, int cy, int* wx, int* wy) {
  *wx = cx;
  *wy = cy;
  if (!isPopup(gWorld.window) || sdlModeWidth() <= 0) return;
  SDL_Rect r = sdlFitRect(sdlModeWidth(), sdlModeHeight());
  *wx = r.x + static_cast<int>((static_cast<int64_t>(cx) * 2 + 1) * r.w / (2 * sdlModeWidth()));
  *wy = r.y + static_cast<int>((static_cast<int64_t>(cy) * 2 + 1) * r.h / (2 * sdlModeHeight()));
}

// Turns the SDL events waiting into messages.
void pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!live()) continue;
    switch (e.type) {
      case SDL_QUIT:
        requestClose();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: requestClose(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: postInput(WM_ACTIVATEAPP, 1, 0); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: postInput(WM_ACTIVATEAPP, 0, 0); break;
          case SDL_WINDOWEVENT_EXPOSED:
            sdlShowLastPicture();
            if (!gWorld.window->needsPaint) {
              gWorld.window->needsPaint = true;
              enqueue(WM_PAINT, 0, 0);
            }
            break;
          case SDL_WINDOWEVENT_MOVED:
            if (!isPopup(gWorld.window)) enqueue(WM_MOVE, 0, platMakePointParam(e.window.data1, e.window.data2));
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const uint32_t vk = sdlVirtualKey(e.key.keysym.sym);
        if (e.type == SDL_KEYDOWN) {
          postInput(WM_KEYDOWN, vk, 1);
        } else {
          postInput(WM_KEYUP, vk, static_cast<intptr_t>(static_cast<int32_t>(0xC0000001u)));
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        int cx, cy;
        toClient(e.motion.x, e.motion.y, &cx, &cy);
        postInput(WM_MOUSEMOVE, 0, platMakePointParam(cx, cy));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t m;
        if (e.button.button == SDL_BUTTON_LEFT) {
          m = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          m = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        } else {
          break;
        }
        int cx, cy;
        toClient(e.button.x, e.button.y, &cx, &cy);
        postInput(m, 0, platMakePointParam(cx, cy));
        break;
      }
      default: break;
    }
  }
}

void destroyWindow(PlatWindow* w) {
  w->destroyed = true;
  sdlDisplayForgetRenderer();
  if (w->renderer) SDL_DestroyRenderer(w->renderer);
  if (w->sdl) SDL_DestroyWindow(w->sdl);
  w->renderer = nullptr;
  w->sdl = nullptr;
}

// Places the SDL window for the engine's outer rectangle.
void applyRect(PlatWindow* w) {
  if (isPopup(w)) return;  // always the whole desktop
  int cw = w->rect.right - w->rect.left - kPlatFrameWidth;
  int ch = w->rect.bottom - w->rect.top - kPlatFrameHeight - kPlatSmallCaption;
  if (cw < 1) cw = 1;
  if (ch < 1) ch = 1;
  if (cw > kPlatMaxSide) cw = kPlatMaxSide;
  if (ch > kPlatMaxSide) ch = kPlatMaxSide;
  SDL_SetWindowSize(w->sdl, cw, ch);
  SDL_SetWindowPosition(w->sdl, w->rect.left + kPlatFrameWidth,
                        w->rect.top + kPlatFrameHeight + kPlatSmallCaption);
}

}  // namespace

// Windows key codes of keys the engine has no name for.
namespace {
constexpr uint32_t kVkSnapshot = 0x2C;   // Print Screen
constexpr uint32_t kVkLeftWin = 0x5B;
constexpr uint32_t kVkRightWin = 0x5C;
constexpr uint32_t kVkApps = 0x5D;       // the menu key
constexpr uint32_t kVkSleep = 0x5F;
constexpr uint32_t kVkF13 = 0x7C;        // ..kVkF13 + 11 (F24)
constexpr uint32_t kVkNumLock = 0x90;
constexpr uint32_t kVkScroll = 0x91;
constexpr uint32_t kVkVolumeMute = 0xAD;
constexpr uint32_t kVkVolumeDown = 0xAE;
constexpr uint32_t kVkVolumeUp = 0xAF;
constexpr uint32_t kVkOem102 = 0xE2;     // the extra key beside the left Shift
constexpr uint32_t kVkNoMapping = 0xFF;  // a key without a code of its own
}  // namespace

// Every key gets a code, so that every key-down sets the last key: the keys
// of the engine's list by their Windows code, the others by theirs where
// Windows has one, and any key left over as kVkNoMapping.
uint32_t sdlVirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + static_cast<uint32_t>(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + static_cast<uint32_t>(k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(k - SDLK_F1);
  if (k >= SDLK_F13 && k <= SDLK_F24) return kVkF13 + static_cast<uint32_t>(k - SDLK_F13);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<uint32_t>(k - SDLK_KP_1);
  switch (k) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_EQUALS: case SDLK_PLUS: return VK_OEM_PLUS;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_NUMLOCKCLEAR: return kVkNumLock;
    case SDLK_SCROLLLOCK: return kVkScroll;
    case SDLK_PRINTSCREEN: return kVkSnapshot;
    case SDLK_LGUI: return kVkLeftWin;
    case SDLK_RGUI: return kVkRightWin;
    case SDLK_APPLICATION: case SDLK_MENU: return kVkApps;
    case SDLK_SLEEP: return kVkSleep;
    case SDLK_AUDIOMUTE: return kVkVolumeMute;
    case SDLK_VOLUMEDOWN: return kVkVolumeDown;
    case SDLK_VOLUMEUP: return kVkVolumeUp;
    default: break;
  }
  if (k == SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_NONUSBACKSLASH) || k == SDLK_LESS) return kVkOem102;
  return kVkNoMapping;
}

PlatPump gPump{gQueue, kQueueSize, 0, 0, false, 0, false, {}};

// ---------------------------------------------------------------- shared with the backend

SDL_Window* sdlWindow() { return live() ? gWorld.window->sdl : nullptr; }
SDL_Renderer* sdlRenderer() { return live() ? gWorld.window->renderer : nullptr; }
bool platWindowAlive(PlatWindow* window) { return window != nullptr && window == gWorld.window && live(); }
bool sdlWindowIsPopup() { return live() && isPopup(gWorld.window); }

void sdlClientRect(int* x, int* y, int* width, int* height) {
  *x = *y = *width = *height = 0;
  if (!live()) return;
  if (isPopup(gWorld.window)) {
    *width = sdlModeWidth() > 0 ? sdlModeWidth() : gWorld.window->rect.right - gWorld.window->rect.left;
    *height = sdlModeHeight() > 0 ? sdlModeHeight() : gWorld.window->rect.bottom - gWorld.window->rect.top;
    return;
  }
  SDL_GetWindowPosition(gWorld.window->sdl, x, y);
  SDL_GetWindowSize(gWorld.window->sdl, width, height);
}

// ---------------------------------------------------------------- window

PlatWindow* platCreateWindow(const char* className, const char* title, uint32_t style, int x,
                             int y, int width, int height) {
  if (className == nullptr || live() || !sdlVideoReady()) return nullptr;
  PlatWndProc proc = platFindClass(className);
  if (proc == nullptr || width < 0 || height < 0) return nullptr;
  auto* w = new PlatWindow{};
  w->proc = proc;
  w->style = style;
  w->rect = PlatRect{x, y, x + width, y + height};
  w->needsPaint = true;
  const char* caption = title != nullptr ? title : "";
  if (isPopup(w)) {
    SDL_DisplayMode desk{};
    SDL_GetDesktopDisplayMode(0, &desk);
    w->sdl = SDL_CreateWindow(caption, 0, 0, desk.w > 0 ? desk.w : 800, desk.h > 0 ? desk.h : 600,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    w->sdl = SDL_CreateWindow(caption, x + kPlatFrameWidth, y + kPlatFrameHeight + kPlatSmallCaption,
                              width - kPlatFrameWidth > 0 ? width - kPlatFrameWidth : 1,
                              height - kPlatFrameHeight - kPlatSmallCaption > 0
                                  ? height - kPlatFrameHeight - kPlatSmallCaption
                                  : 1,
                              SDL_WINDOW_HIDDEN);
  }
  if (w->sdl == nullptr) {
    delete w;
    return nullptr;
  }
  w->renderer = SDL_CreateRenderer(w->sdl, -1, SDL_RENDERER_ACCELERATED);
  if (w->renderer == nullptr) w->renderer = SDL_CreateRenderer(w->sdl, -1, SDL_RENDERER_SOFTWARE);
  if (w->renderer == nullptr) {
    SDL_DestroyWindow(w->sdl);
    delete w;
    return nullptr;
  }
  gWorld.window = w;
  return w;
}

void platShowWindow(PlatWindow* window) {
  if (!platWindowAlive(window)) return;
  SDL_ShowWindow(window->sdl);
  SDL_RaiseWindow(window->sdl);
  SDL_SetRenderDrawColor(window->renderer, 0, 0, 0, 255);
  SDL_RenderClear(window->renderer);
  SDL_RenderPresent(window->renderer);
}

void platUpdateWindow(PlatWindow* window) {
  if (!platWindowAlive(window) || !window->needsPaint) return;
  window->proc(window, WM_PAINT, 0, 0);
}

bool platSetWindowPos(PlatWindow* window, int insertAfter, int x, int y, int width, int height,
                      uint32_t flags) {
  if (!platWindowAlive(window) || width < 0 || height < 0) return false;
  PlatRect old = window->rect;
  window->rect = PlatRect{x, y, x + width, y + height};
  if (isPopup(window)) {
    // The full-screen window steps aside to the taskbar when it gives up the
    // foreground, and comes back when placed on top again.
    if (insertAfter == kPlatHwndBottom) {
      SDL_MinimizeWindow(window->sdl);
    } else {
      SDL_RestoreWindow(window->sdl);
      if ((flags & kPlatSwpNoActivate) == 0) SDL_RaiseWindow(window->sdl);
    }
  } else {
    applyRect(window);
    if (insertAfter == kPlatHwndTop && (flags & kPlatSwpNoActivate) == 0) SDL_RaiseWindow(window->sdl);
  }
  if (old.left != x || old.top != y) {
    int cx = x, cy = y;
    if (!isPopup(window)) {
      cx += kPlatFrameWidth;
      cy += kPlatFrameHeight + kPlatSmallCaption;
    }
    enqueue(WM_MOVE, 0, platMakePointParam(cx, cy));
  }
  if (old.right - old.left != width || old.bottom - old.top != height) {
    int cw = width, ch = height;
    if (!isPopup(window)) {
      cw -= kPlatFrameWidth;
      ch -= kPlatFrameHeight + kPlatSmallCaption;
    }
    enqueue(WM_SIZE, 0, platMakePointParam(cw < 0 ? 0 : cw, ch < 0 ? 0 : ch));
    window->needsPaint = true;
  }
  return true;
}

bool platGetWindowRect(PlatWindow* window, PlatRect* rect) {
  if (!platWindowAlive(window) || rect == nullptr) return false;
  if (isPopup(window)) {
    *rect = window->rect;
    return true;
  }
  // Where the window really is: the player may have moved it.
  int cx, cy, cw, ch;
  SDL_GetWindowPosition(window->sdl, &cx, &cy);
  SDL_GetWindowSize(window->sdl, &cw, &ch);
  rect->left = cx - kPlatFrameWidth;
  rect->top = cy - kPlatFrameHeight - kPlatSmallCaption;
  rect->right = cx + cw;
  rect->bottom = cy + ch;
  return true;
}

void platValidateRect(PlatWindow* window, const PlatRect* /*rect*/) {
  if (platWindowAlive(window)) window->needsPaint = false;
}

intptr_t platDefWindowProc(PlatWindow* window, uint32_t message, uintptr_t /*wParam*/,
                           intptr_t /*lParam*/) {
  if (!platWindowAlive(window)) return 0;
  if (message == WM_CLOSE) {
    window->proc(window, WM_DESTROY, 0, 0);
    destroyWindow(window);
  } else if (message == WM_PAINT) {
    window->needsPaint = false;
  }
  return 0;
}

// ---------------------------------------------------------------- cursor

int platShowCursor(bool show) {
  gWorld.cursorShowCount += show ? 1 : -1;
  if (sdlVideoReady()) SDL_ShowCursor(gWorld.cursorShowCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return gWorld.cursorShowCount;
}

bool platSetCursorPos(int x, int y) {
  if (!live()) {
    if (!sdlVideoReady()) return false;
    return SDL_WarpMouseGlobal(x, y) == 0;
  }
  int cx, cy, cw, ch;
  sdlClientRect(&cx, &cy, &cw, &ch);
  int wx, wy;
  toWindow(x - cx, y - cy, &wx, &wy);
  SDL_WarpMouseInWindow(gWorld.window->sdl, wx, wy);
  // The move is the game's at once, as on the headless backend, not whenever
  // the system reports it: so a replay of a recorded game, whose warps queue
  // the same move, sees it at the same moment. What the system reports later
  // is input like any other.
  if (x >= cx && x < cx + cw && y >= cy && y < cy + ch) {
    enqueue(WM_MOUSEMOVE, 0, platMakePointParam(x - cx, y - cy));
  }
  return true;
}

bool platClipCursor(const PlatRect* rect) {
  if (!live()) return rect == nullptr;
  SDL_Window* sdl = gWorld.window->sdl;
  int screenW = platGetSystemMetrics(kSmCxScreen);
  int screenH = platGetSystemMetrics(kSmCyScreen);
  if (rect == nullptr || (rect->left <= 0 && rect->top <= 0 && rect->right >= screenW - 1 &&
                          rect->bottom >= screenH - 1)) {
    return SDL_SetWindowMouseRect(sdl, nullptr) == 0;
  }
  int cx, cy, cw, ch;
  sdlClientRect(&cx, &cy, &cw, &ch);
  // The part of the rectangle over the client area, in client coordinates.
  int left = rect->left - cx < 0 ? 0 : rect->left - cx;
  int top = rect->top - cy < 0 ? 0 : rect->top - cy;
  int right = rect->right - cx > cw - 1 ? cw - 1 : rect->right - cx;
  int bottom = rect->bottom - cy > ch - 1 ? ch - 1 : rect->bottom - cy;
  if (right < left || bottom < top) return SDL_SetWindowMouseRect(sdl, nullptr) == 0;
  int wl, wt, wr, wb;
  toWindow(left, top, &wl, &wt);
  toWindow(right, bottom, &wr, &wb);
  SDL_Rect r{wl, wt, wr - wl + 1, wb - wt + 1};
  return SDL_SetWindowMouseRect(sdl, &r) == 0;
}

// ---------------------------------------------------------------- messages

int platGetMessage(PlatMessage* msg) {
  if (msg == nullptr) return 0;
  for (;;) {
    pumpEvents();
    int taken = platPumpTake(&gPump, gWorld.window, live(), false, msg);
    if (taken >= 0) return taken;
    // A timer tick only when nothing else waits, and never more than one: a
    // tick that ran late is followed by the next one a period later.
    int32_t now = platClock();
    PlatTimer* next = platPumpNextTimer(&gPump);
    if (next != nullptr && platClockDiff(now, next->due) >= 0) {
      next->due = platClockAdd(next->due, next->period);
      if (platClockDiff(next->due, now) <= 0) next->due = platClockAdd(now, next->period);
      platSetMessage(msg, gWorld.window, WM_TIMER, next->id, 0);
      return 1;
    }
    int wait = next != nullptr ? platClockDiff(next->due, now) : 100;
    if (wait < 1) wait = 1;
    if (wait > 100) wait = 100;
    SDL_WaitEventTimeout(nullptr, wait);
  }
}

intptr_t platDispatchMessage(const PlatMessage* msg) {
  if (msg == nullptr || !live() || msg->window != gWorld.window) return 0;
  PlatWindow* w = gWorld.window;
  intptr_t result = w->proc(w, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_DESTROY) {
    destroyWindow(w);
  } else if (msg->message == WM_PAINT) {
    w->needsPaint = false;
  } else if (msg->message == WM_TIMER) {
    platRecordTick();
  }
  return result;
}

uintptr_t platSetTimer(PlatWindow* window, uintptr_t id, uint32_t periodMs) {
  if (!platWindowAlive(window)) return 0;
  return platPumpStartTimer(&gPump, id, periodMs, platClock());
}
