// Headless window, cursor, messages and timers. There is no screen: the window
// is a record, the pointer a position, and the message queue is filled by the
// program itself and by the input script of a test or the runner.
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

// Scripted input may queue a whole run's worth of messages ahead.
constexpr int kQueueSize = 16384;

struct World {
  // Windows stay allocated (and reachable) until the process ends: the engine
  // may still hold the pointer after a reset or a destroy.
  std::vector<PlatWindow*> allWindows;
  PlatWindow* window;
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

PlatQueued gQueue[kQueueSize];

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
  return platPumpPost(&gPump, message, wParam, lParam);
}

bool windowLive() {
  World& s = world();
  return s.window != nullptr && !s.window->destroyed;
}

}  // namespace

PlatPump gPump{gQueue, kQueueSize, 0, 0, false, 0, false, {}};

void headlessResetWindow() {
  World& s = world();
  platForgetClasses();
  platPumpClear(&gPump);
  s.window = nullptr;  // an old window stays allocated, see allWindows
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

bool platWindowAlive(PlatWindow* window) {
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

PlatWindow* platCreateWindow(const char* className, const char* /*title*/, uint32_t style, int x,
                             int y, int width, int height) {
  World& s = world();
  if (className == nullptr || windowLive()) return nullptr;  // one window only
  PlatWndProc proc = platFindClass(className);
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
  if (platWindowAlive(window)) window->shown = true;
}

void platUpdateWindow(PlatWindow* window) {
  if (!platWindowAlive(window) || !window->shown || !window->needsPaint) return;
  window->proc(window, WM_PAINT, 0, 0);
}

bool platSetWindowPos(PlatWindow* window, int insertAfter, int x, int y, int width, int height,
                      uint32_t /*flags*/) {
  if (!platWindowAlive(window) || width < 0 || height < 0) return false;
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
  if (!platWindowAlive(window) || rect == nullptr) return false;
  *rect = window->rect;
  return true;
}

void platValidateRect(PlatWindow* window, const PlatRect* /*rect*/) {
  if (platWindowAlive(window)) window->needsPaint = false;
}

intptr_t platDefWindowProc(PlatWindow* window, uint32_t message, uintptr_t /*wParam*/,
                           intptr_t /*lParam*/) {
  if (message == WM_CLOSE && platWindowAlive(window)) {
    window->proc(window, WM_DESTROY, 0, 0);
    window->destroyed = true;
  }
  if (message == WM_PAINT && platWindowAlive(window)) window->needsPaint = false;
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
  // Queued messages, quit, close; the run also ends when nothing could ever
  // arrive again (no timer runs).
  int taken = platPumpTake(&gPump, s.window, windowLive(), !platPumpAnyTimer(&gPump), msg);
  if (taken >= 0) return taken;
  // The next tick: the earliest due timer. A tick that is late fires at once,
  // and the one after it is due a whole period later.
  PlatTimer* next = platPumpNextTimer(&gPump);
  int32_t now = headlessClockNow();
  if (next->due > now) {
    headlessAdvanceClock(next->due - now);
    now = next->due;
  }
  next->due = platClockAdd(now, next->period);
  platSetMessage(msg, s.window, WM_TIMER, next->id, 0);
  return 1;
}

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
    platRecordTick();
    if (s.hook != nullptr) s.hook(s.ticksHandled, s.hookUser);
    // The end of the run closes the window, as a player would: a recording
    // ends there too.
    if (s.tickLimit >= 0 && s.ticksHandled >= s.tickLimit && !gPump.closeRequested) {
      gPump.closeRequested = true;
      platRecordClose();
    }
  }
  return result;
}

uintptr_t platSetTimer(PlatWindow* window, uintptr_t id, uint32_t periodMs) {
  if (!platWindowAlive(window)) return 0;
  return platPumpStartTimer(&gPump, id, periodMs, headlessClockNow());
}

// ---------------------------------------------------------------- script and state

namespace {

// Input from outside the program: queued, and written to a running recording.
void postInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (enqueue(message, wParam, lParam)) platRecordInput(message, wParam, lParam);
}

}  // namespace

void headlessPostMouseMove(int x, int y) {
  World& s = world();
  s.pointerX = x;
  s.pointerY = y;
  postInput(WM_MOUSEMOVE, 0, platMakePointParam(x, y));
}

void headlessPostButton(int button, bool down) {
  uint32_t m = button == 0 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                           : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
  World& s = world();
  // Buttons carry the pointer position, as real ones do.
  postInput(m, 0, platMakePointParam(s.pointerX, s.pointerY));
}

void headlessPostKey(uint32_t virtualKey, bool down) {
  postInput(down ? WM_KEYDOWN : WM_KEYUP, virtualKey,
            down ? 1 : static_cast<intptr_t>(0xC0000001u));
}

void headlessPostChar(uint32_t character) { postInput(WM_CHAR, character, 1); }

void headlessPostFocus(bool active) { postInput(WM_ACTIVATEAPP, active ? 1 : 0, 0); }

void headlessPostClose() {
  if (enqueue(WM_DESTROY, 0, 0)) platRecordClose();
}

void headlessSetTickHook(HeadlessTickHook hook, void* user) {
  World& s = world();
  s.hook = hook;
  s.hookUser = user;
}

void headlessSetTickLimit(int ticks) {
  World& s = world();
  s.tickLimit = ticks;
  if (ticks >= 0 && s.ticksHandled >= ticks) gPump.closeRequested = true;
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
  st.quitPosted = gPump.quitPosted;
  st.quitCode = gPump.quitCode;
  for (const PlatTimer& t : gPump.timers) {
    if (t.running) {
      st.timersRunning++;
      st.timerPeriodMs = t.period;
    }
  }
  return st;
}
