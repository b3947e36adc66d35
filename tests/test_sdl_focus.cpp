// The SDL backend: every key has a code, and the real program under a virtual
// X server (Xvfb) loses the foreground to another window and gets it back,
// full screen and windowed: the frame stops changing while it is in the
// background and comes back whole. The focus test skips where no X server
// can be started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// ------------------------------------------------------------------ key codes

TEST(SdlKeys, EveryKeyHasACode) {
  struct Case {
    SDL_Keycode key;
    uint32_t code;
  };
  const Case cases[] = {
      {SDLK_a, 'A'},           {SDLK_7, '7'},          {SDLK_LEFT, 37},
      {SDLK_ESCAPE, 27},       {SDLK_CAPSLOCK, 20},    {SDLK_F12, 0x7B},
      {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91}, {SDLK_LGUI, 0x5B},
      {SDLK_RGUI, 0x5C},       {SDLK_APPLICATION, 0x5D}, {SDLK_PRINTSCREEN, 0x2C},
      {SDLK_F13, 0x7C},        {SDLK_F24, 0x87},       {SDLK_AUDIOMUTE, 0xAD},
      {SDLK_AUDIONEXT, 0xFF},  {SDLK_UNKNOWN, 0xFF},
  };
  for (const Case& c : cases) EXPECT_EQ(sdlVirtualKey(c.key), c.code) << SDL_GetKeyName(c.key);
  // Whatever key the keyboard reports, its key-down carries a code.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    EXPECT_NE(sdlVirtualKey(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(s))), 0u) << s;
  }
}

// ------------------------------------------------------------ focus under Xvfb

// A child process; killed and reaped when it goes out of scope.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }
  bool start(const std::vector<std::string>& argv, const std::string& dir,
             const std::vector<std::string>& env) {
    pid = fork();
    if (pid == 0) {
      if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    return pid > 0;
  }
  bool running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(20ms);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
};

// The output of a shell command run with the test's display.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  pclose(p);
  return out;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

// A screen picture as raw RGB bytes, from the X server.
struct Shot {
  int width = 0, height = 0;
  std::string rgb;
  // Pixels that are not black in the rectangle.
  int lit(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1 && y < height; ++y)
      for (int x = x0; x < x1 && x < width; ++x) {
        const size_t i = (size_t(y) * width + x) * 3;
        n += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
      }
    return n;
  }
};

class SdlFocus : public ::testing::Test {
 protected:
  std::string display;
  Child server;

  void SetUp() override {
    const fs::path game = RU_GAME;
    if (!fs::exists(game)) GTEST_SKIP() << "no game built with the SDL backend";
    if (!fs::exists(fs::path(RU_RUNTIME_DIR) / "data" / "files2d.txt")) GTEST_SKIP() << "no generated data";
    for (const char* tool : {"Xvfb", "xdotool", "import", "display"}) {
      if (Shell(std::string("command -v ") + tool).empty()) GTEST_SKIP() << tool << " is missing";
    }
    // A display number of our own: the first whose lock file is free.
    for (int n = 91; n < 120 && display.empty(); ++n) {
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const std::string name = ":" + std::to_string(n);
      if (!server.start({"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "", {}))
        break;
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (WaitFor([&] { return fs::exists(socket) || !server.running(); }, 5000ms) && server.running()) {
        display = name;
      } else {
        server.stop();
      }
    }
    if (display.empty()) GTEST_SKIP() << "no X server could be started";
  }

  std::string Env() const { return "DISPLAY=" + display + " "; }

  Shot Screen() const {
    Shot s;
    s.rgb = Shell(Env() + "import -window root -depth 8 rgb:- 2>/dev/null");
    if (s.rgb.size() == 1024u * 768u * 3u) {
      s.width = 1024;
      s.height = 768;
    }
    return s;
  }

  // The window's size on the screen (0 x 0 when it cannot be asked).
  void Geometry(const std::string& id, int* width, int* height) const {
    *width = *height = 0;
    std::istringstream in(Shell(Env() + "xdotool getwindowgeometry --shell " + id + " 2>/dev/null"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("WIDTH=", 0) == 0) *width = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) *height = std::atoi(line.c_str() + 7);
    }
  }

  std::string FindWindow(const std::string& name) const {
    std::string id = Shell(Env() + "xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -n 1");
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
  }

  // Whether the screen changes within half a second (play draws something
  // new every frame).
  bool Moving() const {
    const Shot a = Screen();
    std::this_thread::sleep_for(500ms);
    const Shot b = Screen();
    return a.width > 0 && b.width > 0 && a.rgb != b.rgb;
  }

  // Runs the game in a folder of its own, starts play (which is never still),
  // lets another window take the foreground and takes it back.
  void Play(bool windowed) {
    const fs::path dir = fs::current_path() / (windowed ? "windowed" : "full");
    fs::remove_all(dir);
    fs::create_directories(dir / "ini");
    fs::create_directory_symlink(fs::path(RU_RUNTIME_DIR) / "data", dir / "data");
    std::ofstream ini(dir / "ini" / "main.ini");
    ini << "0,Resolution, ,1024,768,0,0,0,0,0,0,0,0\n"
        << "5,Window flag, ," << (windowed ? 1 : 0) << ",0,0,0,0,0,0,0,0,0\n"
        << "6,Write log, ,0,0,0,0,0,0,0,0,0,0\n"
        << "13,Sound flag, ,0,0,0,0,0,0,0,0,0,0\n"
        << "13131313,not found,not found,0,0,0,0,0,0,0,0,0,0\n";
    ini.close();
    // The frame's place on the screen: the centred client area, or all of it.
    const int x0 = windowed ? 112 : 0, y0 = windowed ? 84 : 0;
    const int x1 = windowed ? 912 : 1024, y1 = windowed ? 684 : 768;
    const int fullWidth = windowed ? 800 : 1024;

    Child game;
    ASSERT_TRUE(game.start({RU_GAME}, dir.string(), {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}));
    std::string id;
    // A sanitizer build under a loaded machine takes long to open its window.
    ASSERT_TRUE(WaitFor([&] { return !(id = FindWindow("^kt_engine1$")).empty(); }, 120000ms))
        << "the game did not come up";
    Shell(Env() + "xdotool windowfocus --sync " + id + " 2>/dev/null");
    // A click on the title starts play; it is repeated until play runs (a
    // click during the loading is not kept), which keeps the screen moving
    // past the half second of the fade into it.
    ASSERT_TRUE(WaitFor([&] {
      Shell(Env() + "xdotool mousemove --window " + id + " 400 300 click 1 2>/dev/null");
      if (!Moving()) return false;
      std::this_thread::sleep_for(1000ms);
      return Moving();
    }, 90000ms)) << "play never started";
    const int litBefore = Screen().lit(x0, y0, x1, y1);
    ASSERT_GT(litBefore, (x1 - x0) * (y1 - y0) / 50) << "nothing shown before the focus moved";

    // Another window takes the foreground: the game steps back (its window
    // shrinks to the bottom of the stack) and draws nothing more.
    Child other;
    ASSERT_TRUE(other.start({"display", "-geometry", "64x64+0+0", "-title", "focus_thief", "xc:red"},
                            "", {"DISPLAY=" + display}));
    std::string otherId;
    ASSERT_TRUE(WaitFor([&] { return !(otherId = FindWindow("^focus_thief")).empty(); }, 10000ms));
    Shell(Env() + "xdotool windowfocus --sync " + otherId + " 2>/dev/null");
    ASSERT_TRUE(WaitFor([&] { return !Moving(); }, 10000ms)) << "drawing went on in the background";
    int w = 0, h = 0;
    if (windowed) {
      Geometry(id, &w, &h);
      EXPECT_TRUE(w > 0 && w < 100) << "the window did not step back; its width is " << w;
    }
    const Shot away1 = Screen();
    std::this_thread::sleep_for(1000ms);
    const Shot away2 = Screen();
    ASSERT_GT(away1.width, 0);
    EXPECT_TRUE(away1.rgb == away2.rgb) << "the screen changed while the game was in the background";

    // The foreground comes back: the window takes its place again and the
    // whole frame is shown and drawn on.
    Shell(Env() + "xdotool windowfocus --sync " + id + " 2>/dev/null");
    EXPECT_TRUE(WaitFor([&] {
      Geometry(id, &w, &h);
      return w >= fullWidth;
    }, 10000ms)) << "the window came back " << w << " x " << h;
    int litAfter = 0;
    EXPECT_TRUE(WaitFor([&] {
      litAfter = Screen().lit(x0, y0, x1, y1);
      return litAfter > litBefore / 2 && Moving();
    }, 10000ms)) << "lit before " << litBefore << ", after " << litAfter;
    EXPECT_TRUE(game.running());
  }
};

TEST_F(SdlFocus, FullScreenPausesAndComesBackWhole) { Play(false); }
TEST_F(SdlFocus, WindowedPausesAndComesBackWhole) { Play(true); }

}  // namespace
