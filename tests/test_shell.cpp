// The shell: input messages, the frame driver's states, and the real program
// run on the headless backend through the runner's machinery (start-up order
// and log, first ticks, focus loss, the shut-down paths, repeatable
// screenshots).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/runner/runner_script.h"
#include "display/display.h"
#include "platform/headless/headless.h"
#include "shell/engine_log.h"
#include "shell/input_state.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ input

intptr_t point(int x, int y) { return platMakePointParam(x, y); }

// A key-up of a key other than the last one leaves lastKey alone; the key-up of the last one sets
// it to 0.
TEST(Input, KeysSetFlagsAndLastKey) {
  InputState in{};
  // Every message sent through here must be reported as handled; the frame is full screen at 800 x
  // 600.
  auto send = [&](uint32_t message, uintptr_t key) {
    EXPECT_TRUE(handleInputMessage(in, message, key, 0, 0, 800, 600));
  };
  send(WM_KEYDOWN, 'A');
  send(WM_KEYDOWN, 'B');
  send(WM_KEYUP, 'A');
  EXPECT_EQ(in.lastKey, 'B');
  send(WM_KEYUP, 'B');
  EXPECT_EQ(in.lastKey, 0);

  const struct {
    uint32_t key;
    int flag;
  } keys[] = {{VK_LEFT, kKeyLeft},     {VK_UP, kKeyUp},         {VK_RIGHT, kKeyRight},
              {VK_DOWN, kKeyDown},     {VK_SPACE, kKeySpace},   {VK_RETURN, kKeyEnter},
              {VK_DELETE, kKeyDelete}, {VK_ESCAPE, kKeyEscape}, {VK_CONTROL, kKeyCtrl},
              {VK_SHIFT, kKeyShift},   {VK_CAPITAL, kKeyCapsLock}};
  // Each mapped key sets its flag to 1 on key-down and back to 0 on key-up, and lastKey holds the
  // virtual key code itself.
  for (const auto& k : keys) {
    send(WM_KEYDOWN, k.key);
    send(WM_KEYDOWN, k.key);  // auto-repeat changes nothing
    EXPECT_EQ(in.keys[k.flag], 1) << k.key;
    EXPECT_EQ(in.lastKey, int(k.key));
    send(WM_KEYUP, k.key);
    EXPECT_EQ(in.keys[k.flag], 0) << k.key;
  }
  send(WM_KEYDOWN, VK_F1);  // no flag, but it is the last key
  EXPECT_EQ(in.lastKey, int(VK_F1));
  // After each key-up every flag is 0 again, and F1 set none.
  for (int f = 0; f < kKeyFlagCount; ++f) EXPECT_EQ(in.keys[f], 0);
  // WM_CHAR counts as handled, while WM_TIMER is not an input message and returns false.
  EXPECT_TRUE(handleInputMessage(in, WM_CHAR, 'x', 0, 0, 800, 600));
  EXPECT_FALSE(handleInputMessage(in, WM_TIMER, 0, 0, 0, 800, 600));
}

// A button-down sets held to -1 and leaves click at 0. The button-up clears held and sets click to
// -1, and the click stays set until something clears it. The right button's messages leave the
// left click alone.
TEST(Input, ClickSurvivesUntilTaken) {
  InputState in{};
  handleInputMessage(in, WM_LBUTTONDOWN, 0, 0, 0, 800, 600);
  EXPECT_EQ(in.leftClick, 0);
  EXPECT_EQ(in.leftHeld, -1);
  handleInputMessage(in, WM_LBUTTONUP, 0, 0, 0, 800, 600);
  EXPECT_EQ(in.leftClick, -1);
  EXPECT_EQ(in.leftHeld, 0);
  handleInputMessage(in, WM_RBUTTONDOWN, 0, 0, 0, 800, 600);
  EXPECT_EQ(in.rightHeld, -1);
  handleInputMessage(in, WM_RBUTTONUP, 0, 0, 0, 800, 600);
  EXPECT_EQ(in.rightClick, -1);
  EXPECT_EQ(in.leftClick, -1) << "the left click is still pending";
}

// In full screen (windowed 0) the point is scaled from the resolution to 800 x 600 and rounded
// down. For example, 1023 * 800 / 1024 = 799.2 gives 799, and -20 * 600 / 1200 gives -10. In
// windowed mode (-1) the point passes through unchanged, -5 and 65535 included.
TEST(Input, MousePositionScaledInFullScreenOnly) {
  struct Case {
    int x, y, windowed, resX, resY, rawX, rawY;
  } cases[] = {
      {1023, 767, 0, 1024, 768, 799, 599}, {0, 0, 0, 1024, 768, 0, 0},
      {320, 240, 0, 640, 480, 400, 300},   {500, 400, -1, 1024, 768, 500, 400},
      {10, -5, -1, 1024, 768, 10, -5},     {100, -20, 0, 1600, 1200, 50, -10},
      {65535, 100, -1, 800, 600, 65535, 100},
  };
  for (const Case& c : cases) {
    InputState in{};
    handleInputMessage(in, WM_MOUSEMOVE, 0, point(c.x, c.y), c.windowed, c.resX, c.resY);
    EXPECT_EQ(in.rawX, c.rawX) << c.x << "," << c.y;
    EXPECT_EQ(in.rawY, c.rawY) << c.x << "," << c.y;
  }
}

// ------------------------------------------------------------ runtime folders

std::vector<std::string> lines(const std::string& text) {
  // getline drops each newline and yields nothing after a final one, but a blank line in the text
  // still gives an empty string.
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) out.push_back(line);
  return out;
}

// A runtime folder in the test's scratch folder: its own settings, the
// generated data when it exists.
fs::path makeRuntime(const std::string& name, int resX, int resY, int windowed, int log,
                     int smoothing = 0) {
  // The folder name gets an rt_ prefix and is wiped first, so each run starts from only this
  // settings file.
  const fs::path dir = fs::current_path() / ("rt_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "ini");
  std::ofstream ini(dir / "ini" / "main.ini");
  // Each record is an id, a name, a blank field and the values; record 13131313 closes the file,
  // as in the files the writers produce.
  ini << "0,Resolution (x and y), ," << resX << "," << resY << ",0,0,0,0,0,0,0,0\n"
      << "4,Smoothing, ," << smoothing << ",0,0,0,0,0,0,0,0,0\n"
      << "5,Window flag (0 or 1), ," << windowed << ",0,0,0,0,0,0,0,0,0\n"
      << "6,Write log   (0 or 1), ," << log << ",0,0,0,0,0,0,0,0,0\n"
      << "13,Sound flag (0 or 1), ,1,0,0,0,0,0,0,0,0,0\n"
      << "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n\n";
  // The data folder is linked only when it has been generated, so the folder is still made without
  // it.
  const fs::path data = fs::path(RU_RUNTIME_DIR) / "data";
  if (fs::exists(data)) fs::create_directory_symlink(data, dir / "data");
  return dir;
}

// Runs the program in a folder, in this process, and comes back.
int runIn(const fs::path& dir, RunnerPlan& plan) {
  // runRunnerPlan reads and writes paths relative to the working directory, so the test's own
  // directory is put back afterwards.
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const int result = runRunnerPlan(plan);
  fs::current_path(back);
  return result;
}

// Runs the program in a child process, for the paths that end the process.
// Returns the exit code, or -1 when the child did not exit normally.
int runInChild(const fs::path& dir, RunnerPlan& plan) {
  // Pending stdio output is flushed before fork; otherwise the child's std::exit would write the
  // parent's buffered output a second time.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    fs::current_path(dir);
    const int result = runRunnerPlan(plan);
    // A normal return becomes 100, so a test that expects the program's own exit code (0 or 1)
    // fails when the run just ran out of ticks.
    std::exit(result == 0 ? 100 : result);  // the window closed instead
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, which matches no expected code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds a key event for the given tick, with 1 for down and 0 for up.
ScriptEvent key(int tick, uint32_t vk, bool down) { return {tick, kEvKey, int(vk), down ? 1 : 0}; }

// ------------------------------------------------------------ the program

TEST(Program, StartUpLogAndClosingLines) {
  // The arguments are an 800 x 600 full screen with the log on.
  const fs::path dir = makeRuntime("log", 800, 600, 0, 1);
  RunnerPlan plan;
  plan.ticks = 2;
  EXPECT_EQ(runIn(dir, plan), 0);
  const std::vector<std::string> log = lines(readFile(dir / "en1_log.txt"));
  const std::vector<std::string> start = {
      "this is ru_vezodo_1 log. program started!",
      "ktGetRes status:800,600 windowed status:0",
      "ktscrHini start",
      "ktscrHini fin",
      "ktDDrawINI start",
      "DirectDrawCreate pass ok",
      "SetCooperativeLevel pass ok",
      "SetDisplayMode pass ok:800,600,32",
      "CreateSurface pass ok:",
      "ktDDrawINI fin. error status:0",
      "ktInitDirectSound started",
      "DirectSoundCreate ok",
      "SetCooperativeLevel ok",
      "ktInitDirectSound finished. error status: 0",
      "loadB start. trying read system file: data/sys/hrm.000",
      "loadB fin",
      "ktscrHtoSCREEN start",
      "ktscrHtoSCREEN mem locked. real x:800",
      "ktscrHtoSCREEN original_res pass",
      "ktscrHtoSCREEN fin",
      "ktReadPic start. trying read: data/txtrs_c.900",
  };
  // The extra two lines leave room for the closing lines besides the start-up lines.
  ASSERT_GE(log.size(), start.size() + 2);
  for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(log[i], start[i]) << "line " << i + 1;
  // Closing: the two closing lines end the file; what ktEngExit writes after
  // the log is closed is lost.
  const std::string text = readFile(dir / "en1_log.txt");
  const std::string closing = "window closed. so, logover!\n\n";
  ASSERT_GE(text.size(), closing.size());
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
  EXPECT_EQ(text.find("ktEngExit"), std::string::npos);
  // The search for a second "ktscrHtoSCREEN start" begins after the first "fin", so a match would
  // mean a second presentation was traced.
  EXPECT_EQ(text.find("ktscrHtoSCREEN start", text.find("ktscrHtoSCREEN fin")),
            std::string::npos)
      << "one presentation trace";
}

TEST(Program, NoLogFileTouchedWithTheLogOff) {
  // This folder has the log off, and a log file already holds "keep", which must survive the run
  // untouched.
  const fs::path dir = makeRuntime("nolog", 800, 600, 0, 0);
  { std::ofstream(dir / "en1_log.txt") << "keep"; }
  RunnerPlan plan;
  plan.ticks = 2;
  EXPECT_EQ(runIn(dir, plan), 0);
  EXPECT_EQ(readFile(dir / "en1_log.txt"), "keep");
}

// What the first ticks do: the first presents once (its second pass, after
// the engine start-up), the second enters the loading state and presents it
// twice, the third loads and shows the title.
TEST(Program, FirstTicks) {
  const fs::path dir = makeRuntime("ticks", 800, 600, 0, 0);
  struct Seen {
    int unlocks, state, value, loopMode, displayReady, cursorX, cursorY;
    uint32_t centre;
    bool surfaceIsFrame;
  };
  // seen is static so the callback, which captures nothing, can reach it; observe runs once after
  // each tick, giving one entry per tick.
  static std::vector<Seen> seen;
  seen.clear();
  RunnerPlan plan;
  plan.ticks = 3;
  plan.observe = [](int, void*) {
    const HeadlessSurfaceView v = headlessPrimarySurface();
    bool same = true;
    // Each row of 800 four-byte pixels (3200 bytes) is compared with the surface row at its pitch;
    // the loop stops at the first row that differs.
    for (int y = 0; y < 600 && same; ++y)
      same = std::memcmp(v.pixels + y * v.pitchPixels, gFrameBuffer + y * 800, 3200) == 0;
    const HeadlessWindowState w = headlessWindowState();
    seen.push_back({headlessSurfaceUnlocks(), gInput.screenState, gInput.screenValue,
                    gInput.loopMode, gInput.displayReady, w.cursorX, w.cursorY,
                    v.pixels[300 * v.pitchPixels + 400], same});
  };
  EXPECT_EQ(runIn(dir, plan), 0);
  ASSERT_EQ(seen.size(), 3u);
  // The unlock count adds up over the run: 1 after the first tick, 3 after the second, 5 after the
  // third.
  EXPECT_EQ(seen[0].unlocks, 1);
  EXPECT_EQ(seen[0].loopMode, kLoopStartPending);
  EXPECT_EQ(seen[0].displayReady, -1);
  EXPECT_EQ(seen[0].cursorX, 400);
  EXPECT_EQ(seen[0].cursorY, 300);
  EXPECT_EQ(seen[1].unlocks, 3);
  EXPECT_EQ(seen[1].state, kStateLoading);
  EXPECT_EQ(seen[1].value, 0);
  EXPECT_EQ(seen[1].loopMode, kLoopRunning);
  EXPECT_TRUE(seen[1].surfaceIsFrame) << "the loading screen is on the screen";
  EXPECT_EQ(seen[2].unlocks, 5);
  EXPECT_EQ(seen[2].state, kStateTitle);
}

TEST(Program, LosingAndRegainingTheForeground) {
  // The run uses a 1024 x 768 full screen with the log on, so the log can be counted afterwards.
  const fs::path dir = makeRuntime("focus", 1024, 768, 0, 1);
  struct Seen {
    int active, loopMode, displayReady, state, insertAfter;
    bool hasSurface;
  };
  static std::vector<Seen> seen;
  seen.clear();
  RunnerPlan plan;
  plan.ticks = 12;
  // The foreground is lost at tick 5 and comes back at tick 8; seen[6] is taken after tick 7 and
  // seen[10] after tick 11.
  plan.events = {{5, kEvFocus, 0, 0}, {8, kEvFocus, 1, 0}};
  plan.observe = [](int, void*) {
    seen.push_back({gInput.active, gInput.loopMode, gInput.displayReady, gInput.screenState,
                    headlessWindowState().insertAfter, gDisplay.surface != nullptr});
  };
  EXPECT_EQ(runIn(dir, plan), 0);
  ASSERT_EQ(seen.size(), 12u);
  const Seen& away = seen[6];  // after tick 7
  EXPECT_EQ(away.active, 0);
  EXPECT_EQ(away.loopMode, kLoopStartPending);
  EXPECT_EQ(away.displayReady, 0);
  EXPECT_FALSE(away.hasSurface);
  EXPECT_EQ(away.insertAfter, kPlatHwndBottom);
  const Seen& back = seen[10];  // after tick 11
  EXPECT_EQ(back.active, -1);
  EXPECT_EQ(back.loopMode, kLoopRunning);
  EXPECT_EQ(back.displayReady, -1);
  EXPECT_TRUE(back.hasSurface);
  EXPECT_EQ(back.state, seen[4].state) << "no second loading";
  const std::string log = readFile(dir / "en1_log.txt");
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  // Coming back re-creates the display (a second ktDDrawINI, after one ktreleaseDDonly) but loads
  // nothing again.
  EXPECT_EQ(count("loadB start"), 1);
  EXPECT_EQ(count("ktreleaseDDonly start"), 1);
  EXPECT_EQ(count("ktDDrawINI start"), 2);
  EXPECT_EQ(count("ktReadPic start. trying read: data/load2.kt1"), 1);
}

TEST(Program, WindowPlacementAndCursorClip) {
  struct Case {
    int resX, resY, windowed;
  } cases[] = {{1024, 768, 0}, {1024, 768, 1}, {800, 600, 0}};
  for (const Case& c : cases) {
    const fs::path dir = makeRuntime("place", c.resX, c.resY, c.windowed, 0);
    RunnerPlan plan;
    plan.ticks = 2;
    plan.screenWidth = 1280;
    plan.screenHeight = 1024;
    // state is static for the same reason as seen above: the callback captures nothing.
    static HeadlessWindowState state;
    plan.observe = [](int, void*) { state = headlessWindowState(); };
    EXPECT_EQ(runIn(dir, plan), 0);
    const int fx = platGetSystemMetrics(kSmCxFrame);
    const int fy = platGetSystemMetrics(kSmCyFrame);
    const int cap = platGetSystemMetrics(kSmCySmCaption);
    ASSERT_TRUE(state.cursorClipped);
    // In full screen the window covers the resolution plus one pixel. The cursor is clipped 5
    // pixels in from the sides and bottom and 26 from the top.
    if (c.windowed == 0) {
      EXPECT_EQ(state.rect.left, 0);
      EXPECT_EQ(state.rect.right - state.rect.left, c.resX + 1);
      EXPECT_EQ(state.rect.bottom - state.rect.top, c.resY + 1);
      EXPECT_EQ(state.cursorClip.left, 5);
      EXPECT_EQ(state.cursorClip.top, 26);
      EXPECT_EQ(state.cursorClip.right, c.resX - 5);
      EXPECT_EQ(state.cursorClip.bottom, c.resY - 5);
    } else {
      // Windowed, the 800 x 600 frame is centred on the 1280 x 1024 desktop plan; for 1024 x 768
      // that gives hx = 112 and hy = 84, and the frame and caption sizes are added to the window
      // and the clip.
      const int hx = (c.resX - 800) / 2, hy = (c.resY - 600) / 2;
      EXPECT_EQ(state.rect.left, hx);
      EXPECT_EQ(state.rect.top, hy);
      EXPECT_EQ(state.rect.right - state.rect.left, 800 + fx);
      EXPECT_EQ(state.rect.bottom - state.rect.top, 600 + fy + cap);
      EXPECT_EQ(state.cursorClip.left, hx + fx + 5);
      EXPECT_EQ(state.cursorClip.top, hy + fy + cap + 10);
      EXPECT_EQ(state.cursorClip.right, c.resX - hx - fx - 5);
      EXPECT_EQ(state.cursorClip.bottom, c.resY - hy - 5);
      // The first tick put the pointer on the frame's centre, client area
      // origin included.
      EXPECT_EQ(state.cursorX, 400 + hx + fx);
      EXPECT_EQ(state.cursorY, 300 + hy + fy + cap);
    }
  }
}

TEST(Program, BadResolutionsFallBackToTheDesktop) {
  // With a width of 0 or -5 the height of 600 is also replaced, and both come from the plan's 1280
  // x 1024 screen.
  for (int bad : {0, -5}) {
    const fs::path dir = makeRuntime("desk", bad, 600, 0, 0);
    RunnerPlan plan;
    plan.ticks = 1;
    plan.screenWidth = 1280;
    plan.screenHeight = 1024;
    EXPECT_EQ(runIn(dir, plan), 0);
    EXPECT_EQ(gSettings.resolutionX, 1280);
    EXPECT_EQ(gSettings.resolutionY, 1024);
  }
}

TEST(Program, SameScriptSameScreenshots) {
  const fs::path dir = makeRuntime("shots", 1024, 768, 0, 0);
  RunnerPlan plan;
  // The events come from the script: a pointer move at tick 3, Space pressed at 4 and released at
  // 5, and a left click at 6. Shots are taken at ticks 2 and 7 of two identical runs.
  plan.ticks = 8;
  plan.events = {{3, kEvMove, 500, 400}, key(4, VK_SPACE, true), key(5, VK_SPACE, false),
                 {6, kEvButton, 0, 1}, {6, kEvButton, 0, 0}};
  for (int run = 0; run < 2; ++run) {
    plan.shots = {{2, (dir / ("a" + std::to_string(run) + ".bmp")).string()},
                  {7, (dir / ("b" + std::to_string(run) + ".bmp")).string()}};
    EXPECT_EQ(runIn(dir, plan), 0);
  }
  const std::string a0 = readFile(dir / "a0.bmp"), a1 = readFile(dir / "a1.bmp");
  // 54 header bytes plus 1024 * 768 pixels of 3 bytes; rows of 3072 bytes need no padding.
  ASSERT_EQ(a0.size(), size_t(54 + 1024 * 3 * 768));
  EXPECT_TRUE(a0 == a1);
  EXPECT_TRUE(readFile(dir / "b0.bmp") == readFile(dir / "b1.bmp"));
}

// ------------------------------------------------------------ shut-down paths

TEST(Exit, DisplayFailureAtStartEndsWithCode1) {
  const fs::path dir = makeRuntime("ddfail", 800, 600, 0, 1);
  RunnerPlan plan;
  plan.ticks = 2;
  // A failing display mode ends the process, so the run goes through runInChild; the log must end
  // on status 3.
  plan.prepare = [] { headlessSetFailure(kFailDisplayMode, true); };
  EXPECT_EQ(runInChild(dir, plan), 1);
  const std::vector<std::string> log = lines(readFile(dir / "en1_log.txt"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ktDDrawINI fin. error status:3");
}

TEST(Exit, AbsurdResolutionIsRefusedAtStart) {
  // A resolution of 100000 x 100000 is refused the same way as a display failure, with exit code
  // 1.
  const fs::path dir = makeRuntime("huge", 100000, 100000, 0, 1);
  RunnerPlan plan;
  plan.ticks = 2;
  EXPECT_EQ(runInChild(dir, plan), 1);
  const std::string log = readFile(dir / "en1_log.txt");
  EXPECT_NE(log.find("ktDDrawINI fin. error status:3"), std::string::npos);
}

TEST(Exit, EscapeInTheMapEditorEndsWithCode0) {
  const fs::path dir = makeRuntime("editor", 800, 600, 0, 1);
  RunnerPlan plan;
  plan.ticks = 40;
  // The hidden sequence on the title screen, then Escape in the editor.
  const uint32_t seq[] = {kHiddenFirstKey, kHiddenSecondKey, kHiddenFirstKey, kHiddenSecondKey};
  // The hidden keys go down at ticks 4, 6, 8 and 10, each released a tick later, and Escape
  // follows at tick 13.
  int t = 4;
  for (uint32_t k : seq) {
    plan.events.push_back(key(t, k, true));
    plan.events.push_back(key(t + 1, k, false));
    t += 2;
  }
  plan.events.push_back(key(t + 1, VK_ESCAPE, true));
  EXPECT_EQ(runInChild(dir, plan), 0);
  const std::vector<std::string> log = lines(readFile(dir / "en1_log.txt"));
  ASSERT_GE(log.size(), 3u);
  // On this path the log ends with ktEngExit and the release lines, with no closing lines after
  // them.
  EXPECT_EQ(log[log.size() - 3], "ktEngExit");
  EXPECT_EQ(log[log.size() - 2], "ktreleaseDDDS start");
  EXPECT_EQ(log[log.size() - 1], "ktreleaseDDDS fin");
}

// ------------------------------------------------------------ frame driver

// The frame driver on its own, after one short run has set up the engine.
class FrameDriverTest : public ::testing::Test {
 protected:
  // This runs once for the whole suite: a one-tick run sets up the engine globals (frame buffer,
  // display) that every test here drives directly.
  static void SetUpTestSuite() {
    const fs::path dir = makeRuntime("driver", 800, 600, 0, 0);
    RunnerPlan plan;
    plan.ticks = 1;
    runIn(dir, plan);
  }
  // Each test starts from a fresh InputState in the title state.
  void SetUp() override {
    gInput = InputState{};
    enterState(gInput, kStateTitle);
  }
  // The key is held for exactly one FrameDriver call, then released.
  void press(uint32_t vk) {
    handleInputMessage(gInput, WM_KEYDOWN, vk, 0, 0, 800, 600);
    FrameDriver(gInput);
    handleInputMessage(gInput, WM_KEYUP, vk, 0, 0, 800, 600);
  }
};

// screenValue counts the steps of the sequence. A, B, A, B reaches 4 and opens the editor, while a
// partial sequence stays on the title with its count. Space in mid-sequence is ignored, but a key
// out of turn resets the count to 0, and a key at 0 starts the fade to play with value 255.
TEST_F(FrameDriverTest, HiddenSequenceOnTheTitleScreen) {
  const uint32_t A = kHiddenFirstKey, B = kHiddenSecondKey;
  struct Case {
    std::vector<uint32_t> keys;
    int state;
    int value;
  } cases[] = {
      {{A, B, A, B}, kStateEditor, 4},
      {{A, B, A}, kStateTitle, 3},
      {{A, B, A, VK_SPACE}, kStateTitle, 3},  // other keys do not start play mid-sequence
      {{A, B, A, VK_SPACE, B}, kStateEditor, 4},
      {{A, A}, kStateFade, 255},  // out of turn: back to 0, and a key at 0 starts play
      {{B}, kStateFade, 255},
      {{VK_SPACE}, kStateFade, 255},
      {{A, VK_ESCAPE}, kStateFade, 255},
  };
  for (const Case& c : cases) {
    gInput = InputState{};
    enterState(gInput, kStateTitle);
    for (uint32_t k : c.keys) press(k);
    EXPECT_EQ(gInput.screenState, c.state) << c.keys.size() << " keys";
    EXPECT_EQ(gInput.screenValue, c.value) << c.keys.size() << " keys";
    if (c.state == kStateFade) {
      EXPECT_EQ(gInput.nextState, kStatePlay);
    }
  }
}

TEST_F(FrameDriverTest, ClickOnTheTitleStartsTheFade) {
  // The click is consumed by the driver: leftClick is back to 0 after the frame that used it.
  handleInputMessage(gInput, WM_LBUTTONDOWN, 0, 0, 0, 800, 600);
  handleInputMessage(gInput, WM_LBUTTONUP, 0, 0, 0, 800, 600);
  FrameDriver(gInput);
  EXPECT_EQ(gInput.screenState, kStateFade);
  EXPECT_EQ(gInput.leftClick, 0);
}

TEST_F(FrameDriverTest, FadeLasts17FramesAndLeavesABlackIdentityStart) {
  for (int next : {kStatePlay, kStateEnd}) {
    gInput.nextState = next;
    enterState(gInput, kStateFade);
    // A white frame is set up first, so the black pixels checked afterwards must have been written
    // by the fade.
    std::fill(gFrameBuffer, gFrameBuffer + kFramePixelCount, 0x00FFFFFFu);
    int frames = 0;
    // The 100-frame cap stops the loop if the fade never ends.
    while (gInput.screenState == kStateFade && frames < 100) {
      FrameDriver(gInput);
      ++frames;
      if (gInput.screenState == kStateFade) {
        EXPECT_EQ(gDisplay.colourAdjust, -1);
        // Entry 255 drops by 15 per frame: 15 after frame 16 and 0 after frame 17, which is where
        // the fade ends.
        EXPECT_EQ(gDisplay.colourTable[255], std::max(0, 255 - 15 * frames)) << frames;
      }
    }
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(gInput.screenState, next);
    EXPECT_EQ(gDisplay.colourAdjust, 0);
    EXPECT_EQ(gFrameBuffer[0], 0u);
    EXPECT_EQ(gFrameBuffer[kFramePixelCount - 1], 0u);
  }
  // After the fade into the end state, entry 100 is 100, so the fade itself leaves an identity
  // table.
  EXPECT_EQ(gDisplay.colourTable[100], 100) << "the end screen has no entry action";
}

TEST_F(FrameDriverTest, EndStateEntryOnlySetsTheState) {
  // The key, click and value set here before entering the end state must all come through
  // unchanged.
  gInput.keys[kKeyEscape] = 1;
  gInput.leftClick = -1;
  gInput.screenValue = 77;
  enterState(gInput, kStateEnd);
  EXPECT_EQ(gInput.screenState, kStateEnd);
  EXPECT_EQ(gInput.keys[kKeyEscape], 1);
  EXPECT_EQ(gInput.leftClick, -1);
  EXPECT_EQ(gInput.screenValue, 77);
}

TEST_F(FrameDriverTest, TitleDrawsItsBars) {
  // Rows 553 and 554 white, 555 too (the black fill comes first), below black.
  EXPECT_EQ(gFrameBuffer[553 * 800 + 5], 0xFFFFFFFFu);
  EXPECT_EQ(gFrameBuffer[555 * 800 + 799], 0xFFFFFFFFu);
  EXPECT_EQ(gFrameBuffer[599 * 800 + 0], 0u);
  // The credit string must be nul-terminated and no longer than 30 characters.
  EXPECT_EQ(std::string(gInput.credit).size() <= 30, true);
}

}  // namespace
