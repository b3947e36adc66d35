// Headless window, cursor, messages and timers. There is no screen: the window
// is a record, the pointer a position, and the message queue is filled by the
// program itself and by the input script of a test or the runner.
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform_internal.h"

struct PlatWindow {
  PlatWndProc proc;
  uint32_t style;
  PlatRect rect;
  int insertAfter;
  bool shown;
  bool needsPaint;
  bool destroyed;
  std::vector<uint32_t> client;
  int clientWidth;
  int clientHeight;
};

namespace {

constexpr int kMaxClasses = 8;
constexpr int kClassNameBytes = 64;
constexpr int kQueueSize = 16384;
constexpr int kMaxTimers = 4;

struct WindowClass {
  char name[kClassNameBytes];
  PlatWndProc proc;
};

struct Timer {
  bool running;
  uintptr_t id;
  uint32_t period;
  int32_t due;
};

struct Queued {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

struct World {
  WindowClass classes[kMaxClasses];
  // Windows stay allocated (and reachable) until the process ends: the engine
  // may still hold the pointer after a reset or a destroy.
  std::vector<PlatWindow*> allWindows;
  PlatWindow* window;
  Queued queue[kQueueSize];
  int queueHead;
  int queueCount;
  bool quitPosted;
  int quitCode;
  bool closeRequested;
  Timer timers[kMaxTimers];
  int cursorShowCount;
  int cursorX, cursorY;       // last platSetCursorPos, screen coordinates
  int pointerX, pointerY;     // where the pointer is, client coordinates
  bool cursorClipped;
  PlatRect cursorClip;
  HeadlessTickHook hook;
  void* hookUser;
  int tickLimit;
  int ticksHandled;
  int messagesTaken;
};

World& world() {
  static World* w = [] {
    auto* fresh = new World{};
    fresh->tickLimit = -1;
    return fresh;
  }();
  return *w;
}

bool isPopup(const PlatWindow* w) { return (w->style & kPlatWsPopup) != 0; }

// The client area inside an outer rectangle.
void clientOf(const PlatWindow* w, const PlatRect& r, PlatRect* c) {
  *c = r;
  if (!isPopup(w)) {
    c->left += kPlatFrameWidth;
    c->top += kPlatFrameHeight + kPlatSmallCaption;
  }
  if (c->right < c->left) c->right = c->left;
  if (c->bottom < c->top) c->bottom = c->top;
}

void resizeClient(PlatWindow* w) {
  PlatRect c;
  clientOf(w, w->rect, &c);
  int cw = c.right - c.left;
  int ch = c.bottom - c.top;
  if (cw > kPlatMaxSide) cw = kPlatMaxSide;
  if (ch > kPlatMaxSide) ch = kPlatMaxSide;
  if (cw == w->clientWidth && ch == w->clientHeight) return;
  w->clientWidth = cw;
  w->clientHeight = ch;
  w->client.assign(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0u);
}

bool enqueue(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  World& s = world();
  if (s.queueCount >= kQueueSize) return false;
  s.queue[(s.queueHead + s.queueCount) % kQueueSize] = Queued{message, wParam, lParam};
  s.queueCount++;
  return true;
}

bool windowLive() {
  World& s = world();
  return s.window != nullptr && !s.window->destroyed;
}

void fill(PlatMessage* msg, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  msg->window = world().window;
  msg->message = message;
  msg->wParam = wParam;
  msg->lParam = lParam;
}

int stopWithQuit(PlatMessage* msg) {
  fill(msg, WM_QUIT, static_cast<uintptr_t>(world().quitCode), 0);
  return 0;
}

}  // namespace

void headlessResetWindow() {
  World& s = world();
  for (WindowClass& c : s.classes) c = WindowClass{};
  s.window = nullptr;  // an old window stays allocated, see allWindows
  s.queueHead = 0;
  s.queueCount = 0;
  s.quitPosted = false;
  s.quitCode = 0;
  s.closeRequested = false;
  for (Timer& t : s.timers) t = Timer{};
  s.cursorShowCount = 0;
  s.cursorX = 0;
  s.cursorY = 0;
  s.pointerX = 0;
  s.pointerY = 0;
  s.cursorClipped = false;
  s.cursorClip = PlatRect{};
  s.hook = nullptr;
  s.hookUser = nullptr;
  s.tickLimit = -1;
  s.ticksHandled = 0;
  s.messagesTaken = 0;
}

bool headlessWindowIsPopup() { return windowLive() && isPopup(world().window); }

bool headlessWindowAlive(PlatWindow* window) {
  return window != nullptr && window == world().window && !window->destroyed;
}

uint32_t* headlessClientBuffer(int* width, int* height) {
  if (!windowLive()) return nullptr;
  PlatWindow* w = world().window;
  *width = w->clientWidth;
  *height = w->clientHeight;
  return w->client.empty() ? nullptr : w->client.data();
}

// ---------------------------------------------------------------- window

bool platRegisterClass(const char* className, PlatWndProc proc) {
  if (className == nullptr || proc == nullptr || std::strlen(className) >= kClassNameBytes)
    return false;
  World& s = world();
  for (WindowClass& c : s.classes) {
    if (c.proc != nullptr && std::strcmp(c.name, className) == 0) return false;
  }
  for (WindowClass& c : s.classes) {
    if (c.proc == nullptr) {
      std::strcpy(c.name, className);
      c.proc = proc;
      return true;
    }
  }
  return false;
}

void platUnregisterClass(const char* className) {
  if (className == nullptr) return;
  for (WindowClass& c : world().classes) {
    if (c.proc != nullptr && std::strcmp(c.name, className) == 0) c = WindowClass{};
  }
}

PlatWindow* platCreateWindow(const char* className, const char* /*title*/, uint32_t style, int x,
                             int y, int width, int height) {
  World& s = world();
  if (className == nullptr || windowLive()) return nullptr;  // one window only
  PlatWndProc proc = nullptr;
  for (WindowClass& c : s.classes) {
    if (c.proc != nullptr && std::strcmp(c.name, className) == 0) proc = c.proc;
  }
  if (proc == nullptr || width < 0 || height < 0) return nullptr;
  auto* w = new PlatWindow{};
  w->proc = proc;
  w->style = style;
  w->rect = PlatRect{x, y, x + width, y + height};
  w->insertAfter = kPlatHwndTop;
  w->needsPaint = true;
  resizeClient(w);
  s.allWindows.push_back(w);
  s.window = w;
  return w;
}

void platShowWindow(PlatWindow* window) {
  if (headlessWindowAlive(window)) window->shown = true;
}

void platUpdateWindow(PlatWindow* window) {
  if (!headlessWindowAlive(window) || !window->shown || !window->needsPaint) return;
  window->proc(window, WM_PAINT, 0, 0);
}

bool platSetWindowPos(PlatWindow* window, int insertAfter, int x, int y, int width, int height,
                      uint32_t /*flags*/) {
  if (!headlessWindowAlive(window) || width < 0 || height < 0) return false;
  PlatRect old = window->rect;
  window->rect = PlatRect{x, y, x + width, y + height};
  window->insertAfter = insertAfter;
  resizeClient(window);
  PlatRect c;
  clientOf(window, window->rect, &c);
  if (old.left != x || old.top != y) enqueue(WM_MOVE, 0, platMakePointParam(c.left, c.top));
  if (old.right - old.left != width || old.bottom - old.top != height) {
    enqueue(WM_SIZE, 0, platMakePointParam(c.right - c.left, c.bottom - c.top));
    window->needsPaint = true;
  }
  return true;
}

bool platGetWindowRect(PlatWindow* window, PlatRect* rect) {
  if (!headlessWindowAlive(window) || rect == nullptr) return false;
  *rect = window->rect;
  return true;
}

void platValidateRect(PlatWindow* window, const PlatRect* /*rect*/) {
  if (headlessWindowAlive(window)) window->needsPaint = false;
}

intptr_t platDefWindowProc(PlatWindow* window, uint32_t message, uintptr_t /*wParam*/,
                           intptr_t /*lParam*/) {
  if (message == WM_CLOSE && headlessWindowAlive(window)) {
    window->proc(window, WM_DESTROY, 0, 0);
    window->destroyed = true;
  }
  if (message == WM_PAINT && headlessWindowAlive(window)) window->needsPaint = false;
  return 0;
}

// ---------------------------------------------------------------- cursor

int platShowCursor(bool show) {
  World& s = world();
  s.cursorShowCount += show ? 1 : -1;
  return s.cursorShowCount;
}

bool platSetCursorPos(int x, int y) {
  World& s = world();
  // The pointer stays inside the clip rectangle.
  if (s.cursorClipped) {
    if (x > s.cursorClip.right) x = s.cursorClip.right;
    if (x < s.cursorClip.left) x = s.cursorClip.left;
    if (y > s.cursorClip.bottom) y = s.cursorClip.bottom;
    if (y < s.cursorClip.top) y = s.cursorClip.top;
  }
  s.cursorX = x;
  s.cursorY = y;
  // A pointer that lands on the window's client area reports the move, as a
  // real one would.
  if (windowLive() && s.window->shown) {
    PlatRect c;
    clientOf(s.window, s.window->rect, &c);
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
      s.pointerX = x - c.left;
      s.pointerY = y - c.top;
      enqueue(WM_MOUSEMOVE, 0, platMakePointParam(s.pointerX, s.pointerY));
    }
  }
  return true;
}

bool platClipCursor(const PlatRect* rect) {
  World& s = world();
  if (rect == nullptr) {
    s.cursorClipped = false;
    return true;
  }
  s.cursorClipped = true;
  s.cursorClip = *rect;
  return true;
}

// ---------------------------------------------------------------- messages

int platGetMessage(PlatMessage* msg) {
  World& s = world();
  if (msg == nullptr) return 0;
  s.messagesTaken++;
  // Posted messages and input, in order; those for a destroyed window are dropped.
  while (s.queueCount > 0) {
    Queued q = s.queue[s.queueHead];
    s.queueHead = (s.queueHead + 1) % kQueueSize;
    s.queueCount--;
    if (!windowLive()) continue;
    fill(msg, q.message, q.wParam, q.lParam);
    return 1;
  }
  if (s.quitPosted || !windowLive()) return stopWithQuit(msg);
  // The run ends, or nothing could ever arrive again: close the window.
  bool anyTimer = false;
  for (const Timer& t : s.timers) anyTimer = anyTimer || t.running;
  if (s.closeRequested || !anyTimer) {
    s.closeRequested = false;
    fill(msg, WM_DESTROY, 0, 0);
    return 1;
  }
  // The next tick: the earliest due timer. A tick that is late fires at once,
  // and the one after it is due a whole period later.
  Timer* next = nullptr;
  for (Timer& t : s.timers) {
    if (t.running && (next == nullptr || t.due < next->due)) next = &t;
  }
  int32_t now = headlessClockNow();
  if (next->due > now) {
    headlessAdvanceClock(next->due - now);
    now = next->due;
  }
  next->due = now + static_cast<int32_t>(next->period);
  fill(msg, WM_TIMER, next->id, 0);
  return 1;
}

void platTranslateMessage(const PlatMessage* /*msg*/) {}

intptr_t platDispatchMessage(const PlatMessage* msg) {
  World& s = world();
  if (msg == nullptr || !windowLive() || msg->window != s.window) return 0;
  PlatWindow* w = s.window;
  intptr_t result = w->proc(w, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_DESTROY) {
    w->destroyed = true;
  } else if (msg->message == WM_PAINT) {
    w->needsPaint = false;
  } else if (msg->message == WM_TIMER) {
    s.ticksHandled++;
    if (s.hook != nullptr) s.hook(s.ticksHandled, s.hookUser);
    if (s.tickLimit >= 0 && s.ticksHandled >= s.tickLimit) s.closeRequested = true;
  }
  return result;
}

bool platPostMessage(PlatWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (window != nullptr && !headlessWindowAlive(window)) return false;
  return enqueue(message, wParam, lParam);
}

void platPostQuitMessage(int exitCode) {
  World& s = world();
  s.quitPosted = true;
  s.quitCode = exitCode;
}

uintptr_t platSetTimer(PlatWindow* window, uintptr_t id, uint32_t periodMs) {
  World& s = world();
  if (!headlessWindowAlive(window)) return 0;
  if (periodMs < 1) periodMs = 1;
  if (periodMs > 0x7FFFFFFFu) periodMs = 0x7FFFFFFFu;
  Timer* slot = nullptr;
  for (Timer& t : s.timers) {
    if (t.running && t.id == id) slot = &t;
  }
  for (Timer& t : s.timers) {
    if (slot == nullptr && !t.running) slot = &t;
  }
  if (slot == nullptr) return 0;
  *slot = Timer{true, id, periodMs, headlessClockNow() + static_cast<int32_t>(periodMs)};
  return id;
}

bool platKillTimer(PlatWindow* /*window*/, uintptr_t id) {
  for (Timer& t : world().timers) {
    if (t.running && t.id == id) {
      t.running = false;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- script and state

void headlessPostMouseMove(int x, int y) {
  World& s = world();
  s.pointerX = x;
  s.pointerY = y;
  enqueue(WM_MOUSEMOVE, 0, platMakePointParam(x, y));
}

void headlessPostButton(int button, bool down) {
  uint32_t m = button == 0 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                           : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
  World& s = world();
  // Buttons carry the pointer position, as real ones do.
  enqueue(m, 0, platMakePointParam(s.pointerX, s.pointerY));
}

void headlessPostKey(uint32_t virtualKey, bool down) {
  enqueue(down ? WM_KEYDOWN : WM_KEYUP, virtualKey, down ? 1 : static_cast<intptr_t>(0xC0000001u));
}

void headlessPostChar(uint32_t character) { enqueue(WM_CHAR, character, 1); }

void headlessPostFocus(bool active) { enqueue(WM_ACTIVATEAPP, active ? 1 : 0, 0); }

void headlessPostClose() { enqueue(WM_DESTROY, 0, 0); }

void headlessSetTickHook(HeadlessTickHook hook, void* user) {
  World& s = world();
  s.hook = hook;
  s.hookUser = user;
}

void headlessSetTickLimit(int ticks) {
  World& s = world();
  s.tickLimit = ticks;
  if (ticks >= 0 && s.ticksHandled >= ticks) s.closeRequested = true;
}

int headlessTicksHandled() { return world().ticksHandled; }
int headlessMessagesTaken() { return world().messagesTaken; }

HeadlessWindowState headlessWindowState() {
  World& s = world();
  HeadlessWindowState st{};
  if (s.window != nullptr) {
    st.exists = true;
    st.shown = s.window->shown;
    st.destroyed = s.window->destroyed;
    st.style = s.window->style;
    st.rect = s.window->rect;
    st.insertAfter = s.window->insertAfter;
  }
  st.cursorShowCount = s.cursorShowCount;
  st.cursorX = s.cursorX;
  st.cursorY = s.cursorY;
  st.cursorClipped = s.cursorClipped;
  st.cursorClip = s.cursorClip;
  st.quitPosted = s.quitPosted;
  st.quitCode = s.quitCode;
  for (const Timer& t : s.timers) {
    if (t.running) {
      st.timersRunning++;
      st.timerPeriodMs = t.period;
    }
  }
  return st;
}
