// The window-class registry and the message pump's bookkeeping, the same for
// every backend: the queue of posted messages and input, the quit and close
// requests, and the timers whose ticks coalesce. Each backend adds what is its
// own: where input comes from, and how it waits for the next tick.
#include <cstring>

#include "platform/platform_internal.h"

namespace {

// A fixed table: once all eight slots are taken, registration fails.
constexpr int kMaxClasses = 8;
// Counts the terminator, so names of up to 63 characters fit.
constexpr int kClassNameBytes = 64;

struct WindowClass {
  char name[kClassNameBytes];
  PlatWndProc proc;
};

WindowClass gClasses[kMaxClasses];

// A slot is free exactly when its procedure is null, and free slots are skipped whatever their
// name bytes hold.
WindowClass* findClass(const char* className) {
  for (WindowClass& c : gClasses) {
    if (c.proc != nullptr && std::strcmp(c.name, className) == 0) return &c;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- window classes

bool platRegisterClass(const char* className, PlatWndProc proc) {
  // Rejecting lengths of 64 or more keeps the later strcpy inside the slot, terminator included.
  if (className == nullptr || proc == nullptr || std::strlen(className) >= kClassNameBytes)
    return false;
  // A name already registered is refused, not replaced.
  if (findClass(className) != nullptr) return false;
  for (WindowClass& c : gClasses) {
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
  // Zeroing the slot makes it free for the next registration.
  if (WindowClass* c = findClass(className)) *c = WindowClass{};
}

PlatWndProc platFindClass(const char* className) {
  if (className == nullptr) return nullptr;
  const WindowClass* c = findClass(className);
  return c != nullptr ? c->proc : nullptr;
}

void platForgetClasses() {
  for (WindowClass& c : gClasses) c = WindowClass{};
}

// ---------------------------------------------------------------- queue

bool platPumpPost(PlatPump* pump, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A full queue refuses the message and the caller sees false. Example: capacity 16384, head
  // 16383, count 2 writes slot (16383 + 2) % 16384 = 1.
  if (pump->count >= pump->capacity) return false;
  pump->slots[(pump->head + pump->count) % pump->capacity] = PlatQueued{message, wParam, lParam};
  pump->count++;
  return true;
}

// Also stops every timer, so after a clear the pump has nothing left to deliver.
void platPumpClear(PlatPump* pump) {
  pump->head = 0;
  pump->count = 0;
  pump->quitPosted = false;
  pump->quitCode = 0;
  pump->closeRequested = false;
  for (PlatTimer& t : pump->timers) t = PlatTimer{};
}

// Returns 1 with a message, 0 with WM_QUIT, or -1 when nothing is due so the backend must produce
// the next timer tick. Queued messages come first, then quit, then the close.
int platPumpTake(PlatPump* pump, PlatWindow* window, bool live, bool closeIfIdle,
                 PlatMessage* msg) {
  if (!live) {
    pump->head = 0;  // nobody is left to take what waits
    pump->count = 0;
  }
  if (pump->count > 0) {
    const PlatQueued q = pump->slots[pump->head];
    pump->head = (pump->head + 1) % pump->capacity;
    pump->count--;
    platSetMessage(msg, window, q.message, q.wParam, q.lParam);
    return 1;
  }
  // `quitPosted` is never cleared here, so every later call answers WM_QUIT again.
  if (pump->quitPosted || !live) {
    platSetMessage(msg, window, WM_QUIT, static_cast<uintptr_t>(pump->quitCode), 0);
    return 0;
  }
  if (pump->closeRequested || closeIfIdle) {
    // Clearing the request delivers the close request's WM_DESTROY once; `closeIfIdle` is decided
    // again on every call.
    pump->closeRequested = false;
    platSetMessage(msg, window, WM_DESTROY, 0, 0);
    return 1;
  }
  return -1;
}

bool platPostMessage(PlatWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A null window is allowed and still queues; only a window that is no longer alive is refused.
  if (window != nullptr && !platWindowAlive(window)) return false;
  return platPumpPost(&gPump, message, wParam, lParam);
}

void platPostQuitMessage(int exitCode) {
  gPump.quitPosted = true;
  gPump.quitCode = exitCode;
}

void platTranslateMessage(const PlatMessage* /*msg*/) {}

// ---------------------------------------------------------------- timers

uintptr_t platPumpStartTimer(PlatPump* pump, uintptr_t id, uint32_t periodMs, int32_t now) {
  // Clamped to 1 through 0x7FFFFFFF milliseconds: a period of 0 becomes 1.
  if (periodMs < 1) periodMs = 1;
  if (periodMs > 0x7FFFFFFFu) periodMs = 0x7FFFFFFFu;
  // The timer of that id if it runs, else the first free one.
  PlatTimer* slot = nullptr;
  // A running timer with the same id is reused, which restarts its schedule from now.
  for (PlatTimer& t : pump->timers) {
    if (t.running && t.id == id) slot = &t;
  }
  for (PlatTimer& t : pump->timers) {
    if (slot == nullptr && !t.running) slot = &t;
  }
  // Every slot running and no id match: 0 reports failure.
  if (slot == nullptr) return 0;
  *slot = PlatTimer{true, id, periodMs, platClockAdd(now, periodMs)};
  return id;
}

// The window is ignored; only the first running timer with that id is stopped.
bool platKillTimer(PlatWindow* /*window*/, uintptr_t id) {
  for (PlatTimer& t : gPump.timers) {
    if (t.running && t.id == id) {
      t.running = false;
      return true;
    }
  }
  return false;
}

bool platPumpAnyTimer(const PlatPump* pump) {
  for (const PlatTimer& t : pump->timers) {
    if (t.running) return true;
  }
  return false;
}

PlatTimer* platPumpNextTimer(PlatPump* pump) {
  PlatTimer* next = nullptr;
  for (PlatTimer& t : pump->timers) {
    // Ties keep the earlier slot; with no timer running the result is null, which the headless
    // pump avoids by only asking after platPumpTake found a timer running.
    if (t.running && (next == nullptr || platClockDiff(t.due, next->due) < 0)) next = &t;
  }
  return next;
}
