// The headless backend and the shared platform services: the manual clock,
// message order and timer coalescing, the runner's tick hook and limit, the
// display device's failures, the windowed copy, the file services and the
// RIFF reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/files.h"

namespace {

// ---------------------------------------------------------------- a window to drive

struct Seen {
  // Message id as the procedure received it; the tests compare these in order through messages().
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  // Headless clock when the procedure saw the message; tickTimes() reports it for WM_TIMER only.
  int32_t clock;
};

// Global because recordingProc is a plain function pointer with no context of its own; the fixture
// clears it before each test.
std::vector<Seen> gSeen;
// Applied only when the procedure handles WM_TIMER, so a tick seems to take that long. In
// TicksComeEveryPeriodWhenTicksAreQuick, 30 is below the 50 ms period, so ticks still land at 50,
// 100, 150 and 200.
int32_t gTickCost = 0;  // manual milliseconds each tick spends
// Nonzero makes WM_DESTROY post a quit with code 7, which pump() then returns; zero tests a
// procedure that never quits.
int gQuitAfterDestroy = 1;

// Logs each message with the clock and then defers to the default procedure, so the backend's own
// handling still runs.
intptr_t recordingProc(PlatWindow* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gSeen.push_back(Seen{message, wParam, lParam, headlessClockNow()});
  // The clock moves inside the handler, so the next tick is timed from when this one finished.
  if (message == WM_TIMER) headlessAdvanceClock(gTickCost);
  if (message == WM_DESTROY && gQuitAfterDestroy) platPostQuitMessage(7);
  return platDefWindowProc(w, message, wParam, lParam);
}

// Fixture with one registered class and one overlapped window. The backend accepts only one window
// (see OnlyOneWindowAndOnlyRegisteredClasses), so it must be reset first.
class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the clock, window, classes, hooks and limits left by the previous test, so
    // registering and creating a window can succeed again.
    headlessReset();
    gSeen.clear();
    gTickCost = 0;
    gQuitAfterDestroy = 1;
    ASSERT_TRUE(platRegisterClass("test", recordingProc));
    // By the placement test's numbers, the client area starts 4 across and 20 down and is 4
    // narrower and 20 shorter. This 804 x 620 window at (100, 50) therefore has an 800 x 600
    // client area at (104, 70).
    window = platCreateWindow("test", "test", kPlatWsOverlapped, 100, 50, 804, 620);
    ASSERT_NE(window, nullptr);
  }
  // Pumps like the shell does; returns the exit code carried by WM_QUIT.
  int pump() {
    // Zeroed so wParam is defined, because the loop leaves the final WM_QUIT here.
    PlatMessage msg{};
    // platGetMessage returns 0 for WM_QUIT (see the close test), which ends the loop without
    // dispatching the quit.
    while (platGetMessage(&msg) != 0) {
      platTranslateMessage(&msg);
      platDispatchMessage(&msg);
    }
    // The quit's wParam: 7 from recordingProc's destroy handling, or whatever code was passed to
    // platPostQuitMessage.
    return static_cast<int>(msg.wParam);
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> m;
    for (const Seen& s : gSeen) m.push_back(s.message);
    return m;
  }
  // Clock readings at each tick, for checking the timer's spacing.
  std::vector<int32_t> tickTimes() const {
    std::vector<int32_t> t;
    for (const Seen& s : gSeen)
      if (s.message == WM_TIMER) t.push_back(s.clock);
    return t;
  }
  PlatWindow* window = nullptr;
};

// Each read returns the clock and then steps it. Reads 0 and 1 leave it at 2; advancing 100 makes
// the next read 102, which leaves 103. With a step of 0, every read stays at 103. Reset puts the
// clock and the step back.
TEST(HeadlessClock, EveryReadAdvancesOneMillisecondUnlessConfigured) {
  headlessReset();
  EXPECT_EQ(platClock(), 0);
  EXPECT_EQ(platClock(), 1);
  headlessAdvanceClock(100);
  EXPECT_EQ(platClock(), 102);
  headlessSetClockStepPerRead(0);
  EXPECT_EQ(platClock(), 103);
  EXPECT_EQ(platClock(), 103);
  EXPECT_EQ(headlessClockNow(), 103);
  headlessReset();
  EXPECT_EQ(platClock(), 0);
}

// A loop that spins until time passes ends because each read advances 1 ms. start is 0, the checks
// read 1 through 29, and 28 of them pass before 29 - 0 > 28 stops it.
TEST(HeadlessClock, BusyPacingLoopEnds) {
  headlessReset();
  int32_t start = platClock();
  int reads = 0;
  while (platClock() - start <= 28) reads++;
  EXPECT_EQ(reads, 28);
}

// Once the tick limit is reached, the window is destroyed, so recordingProc's quit code 7 ends the
// pump.
TEST_F(HeadlessWindow, TicksComeEveryPeriodWhenTicksAreQuick) {
  platSetTimer(window, 0, 50);
  headlessSetTickLimit(4);
  gTickCost = 30;
  EXPECT_EQ(pump(), 7);
  EXPECT_EQ(tickTimes(), (std::vector<int32_t>{50, 100, 150, 200}));
  EXPECT_EQ(headlessTicksHandled(), 4);
}

// Tick 2 is logged at 100, not 270, so the hook runs after the procedure has seen that tick. The
// clock then stands at 270, tick 3 comes at once, and tick 4 comes one period later at 320.
TEST_F(HeadlessWindow, SlowTickDelaysTheNextAndNeverQueuesSeveral) {
  platSetTimer(window, 0, 50);
  headlessSetTickLimit(4);
  // The second tick takes 170 ms: three periods pass, yet only one tick
  // follows at once, and the next a whole period after it.
  static int tick = 0;
  tick = 0;
  headlessSetTickHook(
      [](int n, void*) {
        tick = n;
        if (n == 2) headlessAdvanceClock(170);
      },
      nullptr);
  pump();
  EXPECT_EQ(tickTimes(), (std::vector<int32_t>{50, 100, 270, 320}));
  EXPECT_EQ(tick, 4);
}

// Input posted before the pump arrives in posting order, ahead of the first tick. Focus loss
// posted from the hook after tick 1 comes before tick 2, and the limit of 2 then brings
// WM_DESTROY.
TEST_F(HeadlessWindow, QueuedInputComesBeforeTheNextTickAndInOrder) {
  platSetTimer(window, 0, 50);
  headlessSetTickLimit(2);
  headlessPostMouseMove(10, -3);
  headlessPostKey(VK_LEFT, true);
  headlessPostButton(0, true);
  headlessPostButton(0, false);
  headlessPostKey(VK_LEFT, false);
  headlessSetTickHook([](int n, void*) {
    if (n == 1) headlessPostFocus(false);
  }, nullptr);
  pump();
  EXPECT_EQ(messages(), (std::vector<uint32_t>{WM_MOUSEMOVE, WM_KEYDOWN, WM_LBUTTONDOWN,
                                               WM_LBUTTONUP, WM_KEYUP, WM_TIMER,
                                               WM_ACTIVATEAPP, WM_TIMER, WM_DESTROY}));
  // The mouse position packs as the window procedure unpacks it.
  intptr_t l = gSeen[0].lParam;
  // The low 16 bits carry x.
  EXPECT_EQ(l & 0xFFFF, 10);
  // Shifting the signed 32-bit value keeps the sign, so a negative y packed in the high half reads
  // back as -3.
  EXPECT_EQ(static_cast<int32_t>(l) >> 16, -3);
  EXPECT_EQ(gSeen[1].wParam, VK_LEFT);
  // The seventh message is WM_ACTIVATEAPP; a wParam of 0 marks the focus as lost.
  EXPECT_EQ(gSeen[6].wParam, 0u);
}

// The pending 50 ms timer never fires, because the close is already queued and the destroy leads
// straight to the quit.
TEST_F(HeadlessWindow, CloseDeliversDestroyThenQuitAndDropsLaterMessages) {
  platSetTimer(window, 0, 50);
  headlessPostClose();
  EXPECT_EQ(pump(), 7);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{WM_DESTROY}));
  EXPECT_TRUE(headlessWindowState().destroyed);
  // A window that is gone takes no more messages.
  EXPECT_FALSE(platPostMessage(window, WM_PAINT, 0, 0));
  PlatMessage msg{};
  // A read after the quit still yields WM_QUIT, so a second pump would return at once.
  EXPECT_EQ(platGetMessage(&msg), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
}

// recordingProc posts no quit here, yet pump() returns after WM_DESTROY, so the backend ends the
// run itself.
TEST_F(HeadlessWindow, RunEndsEvenWhenTheProcedureNeverQuits) {
  gQuitAfterDestroy = 0;
  // No timer at all: nothing could ever arrive, so the window is closed.
  pump();
  EXPECT_EQ(messages(), (std::vector<uint32_t>{WM_DESTROY}));
}

// A limit lowered inside the hook to the current tick's number takes effect at once: three ticks
// are handled and the window is then destroyed.
TEST_F(HeadlessWindow, TickLimitSetInsideTheHookStopsAfterThatTick) {
  platSetTimer(window, 0, 50);
  headlessSetTickHook([](int n, void*) {
    if (n == 3) headlessSetTickLimit(3);
  }, nullptr);
  pump();
  EXPECT_EQ(headlessTicksHandled(), 3);
  EXPECT_EQ(messages().back(), WM_DESTROY);
}

// The quit waits its turn behind the paint. No WM_DESTROY is sent, so the run ends with the window
// still alive and returns code 3.
TEST_F(HeadlessWindow, QuitPostedBeforeWaitingMessagesComesAfterThem) {
  platPostMessage(window, WM_PAINT, 0, 0);
  platPostQuitMessage(3);
  EXPECT_EQ(pump(), 3);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{WM_PAINT}));
}

// platSetTimer returns the id used to kill the timer; a second kill of the same id fails.
TEST_F(HeadlessWindow, KilledTimerStopsTicking) {
  uintptr_t id = platSetTimer(window, 0, 50);
  EXPECT_TRUE(platKillTimer(window, id));
  EXPECT_FALSE(platKillTimer(window, id));
  EXPECT_EQ(headlessWindowState().timersRunning, 0);
}

// Window rectangle (100, 50, 804, 620) is the one given at creation, so the first call changes
// nothing and posts nothing.
TEST_F(HeadlessWindow, PlacementPostsMoveAndSizeOnlyOnChange) {
  // Same rectangle: nothing. Then a move, then a resize.
  platSetWindowPos(window, kPlatHwndTop, 100, 50, 804, 620, 0);
  platSetWindowPos(window, kPlatHwndTop, 0, 0, 804, 620, 0);
  // Both the z-order target and the size change here; only the size produces a message.
  platSetWindowPos(window, kPlatHwndBottom, 0, 0, 50, 50, kPlatSwpNoActivate);
  platPostQuitMessage(0);
  pump();
  ASSERT_EQ(messages(), (std::vector<uint32_t>{WM_MOVE, WM_SIZE}));
  // Client positions and sizes: inside the frame and the caption.
  EXPECT_EQ(gSeen[0].lParam, platMakePointParam(4, 20));
  // WM_SIZE packs the client size like a point: 50 - 4 by 50 - 20 gives 46 x 30.
  EXPECT_EQ(gSeen[1].lParam, platMakePointParam(46, 30));
  PlatRect r{};
  ASSERT_TRUE(platGetWindowRect(window, &r));
  // The window rectangle is the outer one: left 0 plus width 50.
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(headlessWindowState().insertAfter, kPlatHwndBottom);
}

// A new window starts invalid, so only the first update sends WM_PAINT; validating the whole
// client area (null rectangle) leaves the second update with nothing to paint.
TEST_F(HeadlessWindow, UpdatePaintsOnlyWhenNeeded) {
  platShowWindow(window);
  platUpdateWindow(window);  // a new window needs painting
  platValidateRect(window, nullptr);
  platUpdateWindow(window);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{WM_PAINT}));
}

TEST_F(HeadlessWindow, CursorCounterPositionAndClipAreRecorded) {
  // The display counter starts at 0; each hide lowers it and each show raises it, and the new
  // value is returned.
  EXPECT_EQ(platShowCursor(false), -1);
  EXPECT_EQ(platShowCursor(true), 0);
  platSetCursorPos(401, 301);
  PlatRect clip{5, 26, 1019, 763};
  platClipCursor(&clip);
  HeadlessWindowState st = headlessWindowState();
  EXPECT_EQ(st.cursorX, 401);
  EXPECT_EQ(st.cursorY, 301);
  EXPECT_TRUE(st.cursorClipped);
  EXPECT_EQ(st.cursorClip.top, 26);
  // A null rectangle releases the clip.
  platClipCursor(nullptr);
  EXPECT_FALSE(headlessWindowState().cursorClipped);
}

// Validates first so the new window's pending paint does not enter the message log, leaving only
// pointer and button messages.
TEST_F(HeadlessWindow, PointerPlacedOnTheClientAreaReportsTheMove) {
  platShowWindow(window);
  platValidateRect(window, nullptr);
  // The client area begins at (104, 70): inside the frame and the caption.
  platSetCursorPos(504, 370);
  platSetCursorPos(5, 5);  // off the window: no message
  PlatRect clip{110, 80, 300, 200};
  platClipCursor(&clip);
  // Clamped to the clip's right and bottom, inclusive: screen (300, 200), which is client (196,
  // 130).
  platSetCursorPos(504, 370);  // held in by the clip rectangle
  // Button messages carry the last pointer position, the clamped one.
  headlessPostButton(1, true);
  platPostQuitMessage(0);
  pump();
  ASSERT_EQ(messages(), (std::vector<uint32_t>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_RBUTTONDOWN}));
  EXPECT_EQ(gSeen[0].lParam, platMakePointParam(400, 300));
  EXPECT_EQ(gSeen[1].lParam, platMakePointParam(196, 130));
  EXPECT_EQ(gSeen[2].lParam, platMakePointParam(196, 130));
  EXPECT_EQ(headlessWindowState().cursorX, 300);
}

// A second window is refused while one exists, and so is registering the same class again. After a
// reset, the class is no longer registered, so creating a window still fails.
TEST_F(HeadlessWindow, OnlyOneWindowAndOnlyRegisteredClasses) {
  EXPECT_EQ(platCreateWindow("test", "x", 0, 0, 0, 10, 10), nullptr);
  EXPECT_FALSE(platRegisterClass("test", recordingProc));
  headlessReset();
  EXPECT_EQ(platCreateWindow("test", "x", 0, 0, 0, 10, 10), nullptr);
}

// Screen size follows the desktop size until an exclusive full-screen mode is set, then the mode's
// size.
TEST(HeadlessMetrics, ScreenIsTheDesktopUntilAFullScreenModeIsSet) {
  headlessReset();
  headlessSetScreenSize(1280, 1024);
  EXPECT_EQ(platGetSystemMetrics(kSmCxScreen), 1280);
  EXPECT_EQ(platGetSystemMetrics(kSmCyScreen), 1024);
  ASSERT_TRUE(platRegisterClass("m", recordingProc));
  PlatWindow* w = platCreateWindow("m", "m", kPlatWsPopup, 0, 0, 640, 480);
  PlatDisplay* d = nullptr;
  ASSERT_TRUE(platDisplayCreate(&d));
  ASSERT_TRUE(platDisplaySetCooperativeLevel(d, w, kPlatDisplayExclusive | kPlatDisplayFullscreen));
  ASSERT_TRUE(platDisplaySetMode(d, 640, 480, 32));
  EXPECT_EQ(platGetSystemMetrics(kSmCxScreen), 640);
  EXPECT_EQ(platGetSystemMetrics(kSmCyScreen), 480);
  // The frame metrics leave an 800 x 600 client area in the windowed size.
  EXPECT_EQ(platGetSystemMetrics(kSmCxFrame), 4);
  EXPECT_EQ(platGetSystemMetrics(kSmCyFrame) + platGetSystemMetrics(kSmCySmCaption), 20);
  // An unknown metric index yields 0.
  EXPECT_EQ(platGetSystemMetrics(12345), 0);
  platDisplayRelease(d);
}

// ---------------------------------------------------------------- display device

class HeadlessDisplay : public ::testing::Test {
 protected:
  // The window is a popup the size of the default mode; each test builds its own device through
  // setUp().
  void SetUp() override {
    headlessReset();
    ASSERT_TRUE(platRegisterClass("d", recordingProc));
    window = platCreateWindow("d", "d", kPlatWsPopup, 0, 0, 1024, 768);
  }
  // Releasing null is ignored (see SurfaceOfAReleasedDeviceIsLost), so tests that never got a
  // device or surface tear down cleanly.
  void TearDown() override {
    platSurfaceRelease(surface);
    platDisplayRelease(display);
  }
  // The device set-up in the order the display code runs it; returns the
  // number of the step that failed, 0 when all worked.
  int setUp(int width = 1024, int height = 768) {
    if (!platDisplayCreate(&display)) return 1;
    if (!platDisplaySetCooperativeLevel(display, window,
                                        kPlatDisplayExclusive | kPlatDisplayFullscreen))
      return 2;
    if (!platDisplaySetMode(display, width, height, 32)) return 3;
    if (!platDisplayCreatePrimary(display, &surface)) return 4;
    return 0;
  }
  PlatWindow* window = nullptr;
  PlatDisplay* display = nullptr;
  PlatSurface* surface = nullptr;
};

// Each failure flag fails only its own step, and clearing it restores that step; the final set-up
// with all flags cleared succeeds.
TEST_F(HeadlessDisplay, EachStepCanBeMadeToFail) {
  const HeadlessFailure steps[] = {kFailDisplayCreate, kFailDisplayCooperative, kFailDisplayMode,
                                   kFailDisplaySurface};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    headlessSetFailure(steps[i], true);
    EXPECT_EQ(setUp(), i + 1);
    headlessSetFailure(steps[i], false);
    // Release before the next round so each attempt starts from no device.
    platSurfaceRelease(surface);
    platDisplayRelease(display);
    surface = nullptr;
    display = nullptr;
  }
  EXPECT_EQ(setUp(), 0);
}

// Only 32-bit modes with a positive width within the backend's range are accepted.
TEST_F(HeadlessDisplay, ModesOtherThan32BitsOrOutOfRangeAreRefused) {
  ASSERT_TRUE(platDisplayCreate(&display));
  EXPECT_FALSE(platDisplaySetMode(display, 800, 600, 16));
  EXPECT_FALSE(platDisplaySetMode(display, 0, 600, 32));
  EXPECT_FALSE(platDisplaySetMode(display, 100000, 600, 32));
  // No mode, no surface.
  EXPECT_FALSE(platDisplayCreatePrimary(display, &surface));
  EXPECT_EQ(surface, nullptr);
}

// Padding of 8 pixels per row gives a pitch of (640 + 8) * 4 = 2592 bytes. A still-drawing count
// of 2 makes exactly two lock attempts report busy before the third succeeds.
TEST_F(HeadlessDisplay, LockGivesPitchKeepsContentsAndCanBeBusy) {
  headlessSetSurfacePadding(8);
  ASSERT_EQ(setUp(640, 480), 0);
  void* px = nullptr;
  int pitch = 0;
  headlessSetLockStillDrawing(2);
  EXPECT_EQ(platSurfaceLock(surface, &px, &pitch), kPlatLockStillDrawing);
  EXPECT_EQ(platSurfaceLock(surface, &px, &pitch), kPlatLockStillDrawing);
  ASSERT_EQ(platSurfaceLock(surface, &px, &pitch), kPlatLockOk);
  EXPECT_EQ(pitch, (640 + 8) * 4);
  // A second lock while locked fails.
  void* px2 = nullptr;
  EXPECT_EQ(platSurfaceLock(surface, &px2, &pitch), kPlatLockFailed);
  // Last pixel of the last row: 479 * 2592 / 4 + 639 = 479 * 648 + 639, the same index the view
  // uses below.
  static_cast<uint32_t*>(px)[(479 * pitch) / 4 + 639] = 0x123456;
  EXPECT_TRUE(platSurfaceUnlock(surface));
  // A second unlock fails and is not counted.
  EXPECT_FALSE(platSurfaceUnlock(surface));
  EXPECT_EQ(headlessSurfaceUnlocks(), 1);
  HeadlessSurfaceView v = headlessPrimarySurface();
  ASSERT_NE(v.pixels, nullptr);
  EXPECT_EQ(v.width, 640);
  EXPECT_EQ(v.pitchPixels, 648);
  EXPECT_EQ(v.pixels[479 * 648 + 639], 0x123456u);
  headlessSetFailure(kFailSurfaceLock, true);
  EXPECT_EQ(platSurfaceLock(surface, &px, &pitch), kPlatLockFailed);
}

// Releasing the device clears the mode and loses its surface: locking fails, though the surface
// object may still be released afterwards.
TEST_F(HeadlessDisplay, SurfaceOfAReleasedDeviceIsLost) {
  ASSERT_EQ(setUp(), 0);
  platDisplayRelease(display);
  display = nullptr;
  EXPECT_EQ(headlessDisplayModeWidth(), 0);
  void* px = nullptr;
  int pitch = 0;
  EXPECT_EQ(platSurfaceLock(surface, &px, &pitch), kPlatLockFailed);
  // Releasing twice is harmless: null is ignored.
  platSurfaceRelease(surface);
  surface = nullptr;
  platSurfaceRelease(nullptr);
  platDisplayRelease(nullptr);
  EXPECT_EQ(headlessPrimarySurface().pixels, nullptr);
}

// ---------------------------------------------------------------- windowed frame copy

class WindowedCopy : public ::testing::Test {
 protected:
  // The window at (112, 84) again has an 800 x 600 client area.
  void SetUp() override {
    headlessReset();
    ASSERT_TRUE(platRegisterClass("w", recordingProc));
    window = platCreateWindow("w", "w", kPlatWsOverlapped, 112, 84, 804, 620);
    frame.resize(800 * 600);
    for (int y = 0; y < 600; y++)
      for (int x = 0; x < 800; x++) frame[y * 800 + x] = 0xFF000000u | (y << 12) | x;
    // Width 800, height -600 for a top-down frame (positive is bottom-up), 1 plane, 32 bits, no
    // compression, and 800 * 600 * 4 = 1920000 bytes.
    info = PlatBitmapInfo{800, -600, 1, 32, 0, 1920000};
  }
  uint32_t client(int x, int y) const {
    HeadlessSurfaceView v = headlessWindowClient();
    return v.pixels[y * v.pitchPixels + x];
  }
  PlatWindow* window = nullptr;
  std::vector<uint32_t> frame;
  PlatBitmapInfo info{};
};

// The return value is the 600 source rows. The alpha byte is dropped, so pixel (0, 0) reads 0, not
// 0xFF000000.
TEST_F(WindowedCopy, TopDownFrameLandsOneToOneWithoutAlpha) {
  PlatDC* dc = platGetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(platStretchDIBits(dc, 0, 0, 800, 600, 0, 0, 800, 600, frame.data(), &info), 600);
  platReleaseDC(window, dc);
  HeadlessSurfaceView v = headlessWindowClient();
  EXPECT_EQ(v.width, 800);
  EXPECT_EQ(v.height, 600);
  EXPECT_EQ(client(0, 0), 0u);
  EXPECT_EQ(client(799, 0), 799u);
  EXPECT_EQ(client(5, 599), (599u << 12) | 5);
}

// With a positive height, buffer row 599 is the top of the picture. Halving maps destination (10,
// 1) to picture row 2, x 20, which is buffer row 599 - 2 = 597.
TEST_F(WindowedCopy, BottomUpFrameIsTurnedAndStretchHalves) {
  info.height = 600;
  PlatDC* dc = platGetDC(window);
  EXPECT_EQ(platStretchDIBits(dc, 0, 0, 400, 300, 0, 0, 800, 600, frame.data(), &info), 600);
  EXPECT_EQ(client(0, 0), (599u << 12));
  EXPECT_EQ(client(10, 1), (597u << 12) | 20);
  EXPECT_EQ(client(400, 0), 0u);  // outside the destination
}

TEST_F(WindowedCopy, BadDescriptionsAndRectanglesCopyNothing) {
  PlatDC* dc = platGetDC(window);
  struct Case {
    const char* what;
    PlatBitmapInfo info;
    int srcX, srcY, srcW, srcH;
  } cases[] = {
      {"16 bits", {800, -600, 1, 16, 0, 0}, 0, 0, 800, 600},
      {"compressed", {800, -600, 1, 32, 3, 0}, 0, 0, 800, 600},
      {"no width", {0, -600, 1, 32, 0, 0}, 0, 0, 800, 600},
      {"source past the right", {800, -600, 1, 32, 0, 0}, 1, 0, 800, 600},
      {"source past the bottom", {800, -600, 1, 32, 0, 0}, 0, 0, 800, 601},
      {"negative source", {800, -600, 1, 32, 0, 0}, -1, 0, 800, 600},
      {"empty source", {800, -600, 1, 32, 0, 0}, 0, 0, 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every bad description or source rectangle copies nothing and returns 0.
    EXPECT_EQ(platStretchDIBits(dc, 0, 0, 800, 600, c.srcX, c.srcY, c.srcW, c.srcH,
                                frame.data(), &c.info),
              0);
  }
  // A null pixel pointer copies nothing either.
  EXPECT_EQ(platStretchDIBits(dc, 0, 0, 800, 600, 0, 0, 800, 600, nullptr, &info), 0);
  // A destination partly outside the client area is clipped.
  EXPECT_EQ(platStretchDIBits(dc, -10, 590, 800, 600, 0, 0, 800, 600, frame.data(), &info), 600);
  EXPECT_EQ(client(0, 599), (9u << 12) | 10);  // source (10, 9)
  headlessSetFailure(kFailStretchCopy, true);
  // The forced failure makes an otherwise valid copy return 0.
  EXPECT_EQ(platStretchDIBits(dc, 0, 0, 800, 600, 0, 0, 800, 600, frame.data(), &info), 0);
}

// ---------------------------------------------------------------- files

void spit(const char* path, const std::string& text) {
  // The temporary stream writes in binary and truncates, and it is flushed and closed at the end
  // of the statement, so the file is complete before the next line.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A true last argument refuses to overwrite an existing target, which is why the first copy fails
// and leaves "old".
TEST(Files, CopyWithAndWithoutOverwrite) {
  spit("copy_a.sav", "new contents");
  spit("copy_b.sav", "old");
  // Clears any copy_c.sav left by an earlier run, so the no-overwrite copy onto it can succeed.
  platDeleteFile("copy_c.sav");
  EXPECT_FALSE(platCopyFile("copy_a.sav", "copy_b.sav", true));
  EXPECT_EQ(readFile("copy_b.sav"), "old");
  EXPECT_TRUE(platCopyFile("copy_a.sav", "copy_b.sav", false));
  EXPECT_EQ(readFile("copy_b.sav"), "new contents");
  EXPECT_TRUE(platCopyFile("copy_a.sav", "copy_c.sav", true));
  EXPECT_EQ(readFile("copy_c.sav"), "new contents");
  // Onto itself: nothing lost.
  EXPECT_TRUE(platCopyFile("copy_a.sav", "copy_a.sav", false));
  EXPECT_EQ(readFile("copy_a.sav"), "new contents");
  // A missing source fails and leaves the target alone; no temporary remains.
  EXPECT_FALSE(platCopyFile("copy_missing.sav", "copy_b.sav", false));
  EXPECT_EQ(readFile("copy_b.sav"), "new contents");
  EXPECT_FALSE(platCopyFile("copy_a.sav", "no_such_dir/x.sav", false));
  // The temporary would sit beside copy_b.sav, the target of the missing-source copy.
  std::FILE* tmp = std::fopen("copy_b.sav.copy-tmp", "rb");
  EXPECT_EQ(tmp, nullptr);
  if (tmp) std::fclose(tmp);
}

// True only when a file was actually removed: a second delete and a null path both return false.
TEST(Files, DeleteReportsWhetherAFileWentAway) {
  spit("del.txt", "x");
  EXPECT_TRUE(platDeleteFile("del.txt"));
  EXPECT_FALSE(platDeleteFile("del.txt"));
  EXPECT_FALSE(platDeleteFile(nullptr));
}

TEST(Files, LowLevelReadWriteSeek) {
  int h = platOpen("low.bin", kPlatWrite | kPlatCreate | kPlatTruncate);
  ASSERT_GE(h, 0);
  EXPECT_EQ(platWrite(h, "abcdef", 6), 6);
  EXPECT_EQ(platClose(h), 0);
  h = platOpen("low.bin", kPlatRead);
  ASSERT_GE(h, 0);
  // Zeroed so the four bytes read are followed by a terminator for EXPECT_STREQ.
  char buf[8] = {};
  // Seek returns the new position; a read from 2 of the 6 bytes yields 4, and the next read at the
  // end yields 0.
  EXPECT_EQ(platSeek(h, 2, kPlatSeekSet), 2);
  EXPECT_EQ(platRead(h, buf, 8), 4);
  EXPECT_STREQ(buf, "cdef");
  EXPECT_EQ(platRead(h, buf, 8), 0);
  EXPECT_EQ(platSeek(h, 0, kPlatSeekEnd), 6);
  // A negative absolute position and a negative length both fail with -1, and so does opening a
  // missing file, a folder or a file with no mode flags.
  EXPECT_EQ(platSeek(h, -1, kPlatSeekSet), -1);
  EXPECT_EQ(platRead(h, buf, -1), -1);
  EXPECT_EQ(platClose(h), 0);
  EXPECT_EQ(platOpen("missing.bin", kPlatRead), -1);
  EXPECT_EQ(platOpen(".", kPlatRead), -1);  // a folder is not a file
  EXPECT_EQ(platOpen("low.bin", 0), -1);
}

// ---------------------------------------------------------------- RIFF reader

// Bytes of a chunk: id, size as declared (default: the real one), data, pad.
std::string chunk(const char* id, const std::string& data, int64_t declared = -1) {
  // Default -1 uses the real length; a declared value is cut to 32 bits, so 0xFFFFFFFF passes
  // through unchanged.
  uint32_t size = declared < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(declared);
  std::string s(id, 4);
  // The size is written little-endian, low byte first.
  for (int i = 0; i < 4; i++) s += static_cast<char>((size >> (8 * i)) & 0xFF);
  s += data;
  // Odd data gets a pad byte that the declared size does not count.
  if (data.size() % 2) s += '\0';
  return s;
}
std::string form(const char* id, const char* type, const std::string& body, int64_t declared = -1) {
  // The form type is the first four bytes of the chunk's data, so the size covers the type and the
  // body.
  return chunk(id, std::string(type, 4) + body, declared);
}

// Bytes: fmt 8 + 5 + 1 pad = 14, LIST 8 + 4 + 10 = 22, data 14. The body is 4 + 14 + 22 + 14 = 54,
// so the file is 62 bytes and the RIFF size is 62 - 8.
TEST(Riff, FindsFormsAndChunksSkippingOddSizedOnes) {
  std::string file = form("RIFF", "WAVE",
                          chunk("fmt ", "12345") + form("LIST", "INFO", chunk("INAM", "nm")) +
                              chunk("data", "DATA!"));
  PlatRiff* r = platRiffOpenMemory(file.data(), file.size());
  ASSERT_NE(r, nullptr);
  PlatRiffChunk riff{};
  riff.formType = platFourCC('W', 'A', 'V', 'E');
  ASSERT_TRUE(platRiffDescend(r, &riff, nullptr, kPlatRiffFindRiff));
  // The form's data starts after its 8-byte header, at the form type.
  EXPECT_EQ(riff.dataOffset, 8u);
  EXPECT_EQ(riff.size, file.size() - 8);
  PlatRiffChunk fmt{};
  // kPlatRiffNext takes the next chunk whatever its id.
  ASSERT_TRUE(platRiffDescend(r, &fmt, &riff, kPlatRiffNext));
  EXPECT_EQ(fmt.id, platFourCC('f', 'm', 't', ' '));
  char buf[16] = {};
  // Reads stay inside the chunk.
  EXPECT_EQ(platRiffRead(r, buf, 16), 5);
  EXPECT_EQ(std::string(buf, 5), "12345");
  EXPECT_EQ(platRiffRead(r, buf, 16), 0);
  // Ascending skips the rest of the chunk and its pad byte, so the LIST header is found next.
  ASSERT_TRUE(platRiffAscend(r, &fmt));
  PlatRiffChunk list{};
  list.formType = platFourCC('I', 'N', 'F', 'O');
  ASSERT_TRUE(platRiffDescend(r, &list, &riff, kPlatRiffFindList));
  PlatRiffChunk nm{};
  nm.id = platFourCC('I', 'N', 'A', 'M');
  ASSERT_TRUE(platRiffDescend(r, &nm, &list, kPlatRiffFindChunk));
  EXPECT_EQ(platRiffRead(r, buf, 16), 2);
  ASSERT_TRUE(platRiffAscend(r, &nm));
  ASSERT_TRUE(platRiffAscend(r, &list));
  PlatRiffChunk data{};
  data.id = platFourCC('d', 'a', 't', 'a');
  ASSERT_TRUE(platRiffDescend(r, &data, &riff, kPlatRiffFindChunk));
  EXPECT_EQ(platRiffRead(r, buf, 16), 5);
  EXPECT_EQ(std::string(buf, 5), "DATA!");
  // Nothing further inside the form.
  ASSERT_TRUE(platRiffAscend(r, &data));
  PlatRiffChunk none{};
  none.id = platFourCC('z', 'z', 'z', 'z');
  // A search for an id not in the form fails once the form's end is reached.
  EXPECT_FALSE(platRiffDescend(r, &none, &riff, kPlatRiffFindChunk));
  platRiffClose(r);
}

TEST(Riff, SizesAreCutToWhatTheInputHolds) {
  struct Case {
    const char* what;
    std::string bytes;
    bool found;
    uint32_t size;
  } cases[] = {
      {"data larger than the file", form("RIFF", "WAVE", chunk("data", "abcd", 1000000)), true, 4},
      {"data larger than its form",
       form("RIFF", "WAVE", chunk("data", "abcd", 100), 4 + 8 + 2) + "tail", true, 2},
      {"header cut off", form("RIFF", "WAVE", "da"), false, 0},
      {"huge skipped chunk", form("RIFF", "WAVE", chunk("junk", "x", 0xFFFFFFFF) + chunk("data", "ab")),
       false, 0},
      {"no form at all", chunk("data", "abcd"), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlatRiff* r = platRiffOpenMemory(c.bytes.data(), c.bytes.size());
    PlatRiffChunk riff{};
    riff.formType = platFourCC('W', 'A', 'V', 'E');
    PlatRiffChunk data{};
    data.id = platFourCC('d', 'a', 't', 'a');
    bool found = platRiffDescend(r, &riff, nullptr, kPlatRiffFindRiff) &&
                 platRiffDescend(r, &data, &riff, kPlatRiffFindChunk);
    EXPECT_EQ(found, c.found);
    if (found) {
      EXPECT_EQ(data.size, c.size);
      // Larger than the million-byte declared size, so the read count shows the cut size rather
      // than the buffer's limit.
      std::vector<char> buf(2000000);
      EXPECT_EQ(platRiffRead(r, buf.data(), static_cast<int32_t>(buf.size())),
                static_cast<int32_t>(c.size));
    }
    platRiffClose(r);
  }
}

TEST(Riff, ReadsFilesAsMemory) {
  // The odd three-byte chunk is padded on disk just as in memory.
  std::string file = form("RIFF", "TEST", chunk("abcd", "xyz"));
  spit("riff.bin", file);
  PlatRiff* r = platRiffOpen("riff.bin");
  ASSERT_NE(r, nullptr);
  PlatRiffChunk f{};
  f.formType = platFourCC('T', 'E', 'S', 'T');
  ASSERT_TRUE(platRiffDescend(r, &f, nullptr, kPlatRiffFindRiff));
  PlatRiffChunk c{};
  ASSERT_TRUE(platRiffDescend(r, &c, &f, kPlatRiffNext));
  char buf[4] = {};
  EXPECT_EQ(platRiffRead(r, buf, 4), 3);
  EXPECT_EQ(std::string(buf, 3), "xyz");
  platRiffClose(r);
  // A missing file gives null, and closing null is ignored.
  EXPECT_EQ(platRiffOpen("no_such.wav"), nullptr);
  platRiffClose(nullptr);
}

}  // namespace
